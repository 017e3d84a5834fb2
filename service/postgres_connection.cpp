#include "postgres_connection.h"

#include <libpq-fe.h>

#include <memory>

#include "postgres_statement.h"
#include "service_error.h"

namespace tarvo::service {

namespace {

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Notices ("relation already exists, skipping") are for people at a console, not
// for the service's output.
void IgnoreNotice(void* /*context*/, const PGresult* /*result*/) {}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& address) {
  connection_ = PQconnectdb(address.c_str());
  if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
    const std::string reason = connection_ != nullptr ? PQerrorMessage(connection_) : "out of memory";
    PQfinish(connection_);
    throw ServiceError("cannot connect to the database " + Redacted(address) + ": " + reason);
  }
  PQsetNoticeReceiver(connection_, IgnoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

DatabaseStatement PostgresConnection::Prepare(std::string_view sql) {
  auto found = prepared_.find(std::string(sql));
  if (found == prepared_.end()) {
    Prepared statement{"s" + std::to_string(prepared_.size()), SqlDialect::ParameterCount(sql)};
    const Result result(
        PQprepare(connection_, statement.name.c_str(), dialect_.Statement(sql).c_str(), 0, nullptr));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
      throw ServiceError(std::string("cannot prepare statement: ") + PQerrorMessage(connection_));
    }
    found = prepared_.emplace(std::string(sql), std::move(statement)).first;
  }
  return DatabaseStatement(
      std::make_unique<PostgresStatement>(connection_, found->second.name, found->second.parameters));
}

void PostgresConnection::Execute(std::string_view sql) {
  const Result result(PQexec(connection_, std::string(sql).c_str()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw ServiceError(std::string("database error: ") + PQerrorMessage(connection_));
  }
}

void PostgresConnection::RollbackQuietly() noexcept {
  if (PQtransactionStatus(connection_) != PQTRANS_IDLE) {
    PQclear(PQexec(connection_, "ROLLBACK"));
  }
}

bool PostgresConnection::Broken() const { return PQstatus(connection_) != CONNECTION_OK; }

bool PostgresConnection::IsAddress(std::string_view location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string PostgresConnection::Redacted(const std::string& address) {
  // postgresql://user:secret@host/... → postgresql://user:***@host/...
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) {
    return address;
  }
  const size_t hostStart = scheme + 3;
  const size_t at = address.find('@', hostStart);
  const size_t slash = address.find('/', hostStart);
  if (at == std::string::npos || (slash != std::string::npos && slash < at)) {
    return address;
  }
  const size_t colon = address.find(':', hostStart);
  if (colon == std::string::npos || colon > at) {
    return address;
  }
  return address.substr(0, colon + 1) + "***" + address.substr(at);
}

}  // namespace tarvo::service
