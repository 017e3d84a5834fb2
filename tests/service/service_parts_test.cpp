// The service's parts alone: replies and forms, favourites documents, proxy request
// heads, seeds, options, password records and the attempt limiter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <tuple>

#include "service/api_reply.h"
#include "service/attempt_limiter.h"
#include "service/attempt_standing.h"
#include "service/favorites_document.h"
#include "service/form_fields.h"
#include "service/json_text.h"
#include "service/password_hasher.h"
#include "service/postgres_address.h"
#include "service/proxy_protocol.h"
#include "service/proxy_request_head.h"
#include "service/reply_sender.h"
#include "service/seed_reader.h"
#include "service/service_database.h"
#include "service/service_error.h"
#include "service/service_options.h"
#include "service/socket_address.h"
#include "service/ticket_keys.h"
#include "support/temp_dir.h"

namespace tarvo::service {
namespace {

Json::Value Item(const std::string& json) { return ParseJson(json).value(); }

TEST(FavoritesDocument, UpdateWithoutIdMatchesOnTypeFolderNameAndUrl) {
  FavoritesDocument document = FavoritesDocument::FromText(
      R"([{"id":"1","type":"url","folder":"","name":"n","url":"a","date":"1"},{"id":"2","type":"url","url":"b"}])");
  EXPECT_TRUE(document.Update(Item(R"({"type":"url","folder":"","name":"n","url":"a","date":"9"})")));
  EXPECT_EQ(document.items()[1]["id"].asString(), "1");
  EXPECT_EQ(document.items()[1]["date"].asString(), "9");
  EXPECT_FALSE(document.Update(Item(R"({"type":"url","folder":"","name":"other","url":"a"})")));
}

TEST(FavoritesDocument, BrokenStoredTextGivesAnEmptyDocument) {
  EXPECT_EQ(FavoritesDocument::FromText("{broken").items().size(), 0u);
  EXPECT_EQ(FavoritesDocument::FromText(R"({"not":"an array"})").items().size(), 0u);
}

TEST(ApiReply, EnvelopeStartsWithTheCodeAndEscapesTexts) {
  Json::Value data(Json::objectValue);
  data["name"] = "quote \" and 你";
  const std::string text = ApiReply::Ok(data).ToJson();
  EXPECT_EQ(text.rfind("{\"code\":200,\"message\":\"success\",\"data\":", 0), 0u);
  const auto parsed = ParseJson(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["data"]["name"].asString(), "quote \" and 你");
  EXPECT_EQ(ApiReply::Failure(421, "none left").ToJson(), R"({"code":421,"message":"none left","data":{}})");
}

TEST(ApiReply, LengthNeverContainsTheDigits404) {
  // Replies whose Content-Length reads 404, 1404 or 4040 would be taken for "not found"
  // by browser clients that search the header text.
  for (size_t length = 380; length < 4100; ++length) {
    const std::string message(length - std::string(R"({"code":200,"message":"","data":{}})").size(), 'm');
    const std::string text = ApiReply::Failure(200, message).ToJson();
    ASSERT_EQ(std::to_string(text.size()).find("404"), std::string::npos) << length;
    ASSERT_TRUE(ParseJson(text)) << length;
  }
}

TEST(FormFields, DecodesEncodedAndLeavesBrokenEscapesAlone) {
  const FormFields form = FormFields::Parse("name=a%26b%3Dc+d&utf=%E4%BD%A0&odd=50%&bad=%zz&empty=&flag");
  EXPECT_EQ(form.Get("name"), "a&b=c d");
  EXPECT_EQ(form.Get("utf"), "你");
  EXPECT_EQ(form.Get("odd"), "50%");
  EXPECT_EQ(form.Get("bad"), "%zz");
  EXPECT_EQ(form.Get("empty"), "");
  EXPECT_EQ(form.Get("flag"), "");
  EXPECT_EQ(form.Get("missing"), std::nullopt);
  // The first occurrence wins, and values may hold "=".
  const FormFields repeated = FormFields::Parse("a=1&a=2&b==x=");
  EXPECT_EQ(repeated.Get("a"), "1");
  EXPECT_EQ(repeated.Get("b"), "=x=");
}

TEST(FormFields, RawTailRecoversAnUnencodedLastValue) {
  const FormFields form = FormFields::Parse(R"(token=t&brand=B&data={"url":"http://x/?a=1&b=2"})");
  EXPECT_EQ(form.Get("data"), R"({"url":"http://x/?a=1)");
  EXPECT_EQ(form.RawTail("data"), R"({"url":"http://x/?a=1&b=2"})");
  EXPECT_EQ(FormFields::Parse("xdata=1&data=2").RawTail("data"), "2") << "only whole field names match";
  EXPECT_EQ(FormFields::Parse("a=1").RawTail("data"), std::nullopt);
}

TEST(ProxyRequestHead, ReadsTargetsOfPlainAndTunnelRequests) {
  const auto plain = ProxyRequestHead::Parse("GET HTTP://WWW.Tarvo.Test:8080?q=1 HTTP/1.1\r\nHost: www.tarvo.test");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->host(), "www.tarvo.test");
  EXPECT_EQ(plain->port(), 8080);
  EXPECT_EQ(plain->path(), "/?q=1");

  const auto tunnel = ProxyRequestHead::Parse("CONNECT [::1]:443 HTTP/1.1");
  ASSERT_TRUE(tunnel);
  EXPECT_TRUE(tunnel->IsConnect());
  EXPECT_EQ(tunnel->host(), "::1");
  EXPECT_EQ(tunnel->port(), 443);

  EXPECT_FALSE(ProxyRequestHead::Parse("GET /relative HTTP/1.1"));
  EXPECT_FALSE(ProxyRequestHead::Parse("GET http://user@evil/ HTTP/1.1"));
  EXPECT_FALSE(ProxyRequestHead::Parse("CONNECT host HTTP/1.1"));
  EXPECT_FALSE(ProxyRequestHead::Parse("GET http://h:99999/ HTTP/1.1"));
  EXPECT_FALSE(ProxyRequestHead::Parse("GET http://h/ HTTP/1.1\r\nno colon here"));
}

TEST(ProxyRequestHead, DecodesBasicCredentials) {
  // "1:tok:en" — the password may itself hold colons.
  const auto head = ProxyRequestHead::Parse("GET http://h/ HTTP/1.1\r\nproxy-authorization: basic MTp0b2s6ZW4=");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->BasicCredentials(), std::make_pair(std::string("1"), std::string("tok:en")));
  EXPECT_FALSE(ProxyRequestHead::Parse("GET http://h/ HTTP/1.1\r\nProxy-Authorization: Basic bm9jb2xvbg==")
                   ->BasicCredentials());
  EXPECT_FALSE(ProxyRequestHead::Parse("GET http://h/ HTTP/1.1\r\nProxy-Authorization: Bearer x")->BasicCredentials());
}

TEST(ProxyRequestHead, ForwardedHeadDropsTheProxysOwnHeaders) {
  const auto head = ProxyRequestHead::Parse(
      "POST http://127.0.0.1:81/a?b HTTP/1.1\r\nHost: 127.0.0.1:81\r\nProxy-Authorization: Basic eDp5\r\n"
      "Proxy-Connection: keep-alive\r\nConnection: keep-alive\r\nContent-Length: 3");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->ForwardedHead(),
            "POST /a?b HTTP/1.1\r\nHost: 127.0.0.1:81\r\nContent-Length: 3\r\nConnection: close\r\n\r\n");
}

class SeedReaderTest : public ::testing::Test {
 protected:
  // Reads `text` as a seed file; returns the error message, or "" when it loads.
  std::string Problem(const std::string& text) {
    const auto path = dir_.WriteFile("seed.json", text);
    try {
      ReadSeedFile(path.string(), 0);
      return std::string();
    } catch (const ServiceError& error) {
      return error.what();
    }
  }

  tarvo::test::TempDir dir_;
};

TEST_F(SeedReaderTest, NamesWhatIsWrong) {
  dir_.WriteFile("a/ca.png", "a");
  dir_.WriteFile("b/ca.png", "b");
  const std::string node = R"({"id": 1, "country_id": 1, "country": "c", "area": "a", "ip": "x", "port": 1})";
  const std::pair<std::string, const char*> cases[] = {
      {"not json", "is not a JSON object"},
      {R"({"brands": {}})", "\"brands\" must be an array"},
      {R"({"brands": [{"name": ""}]})", "brands[0]"},
      {R"({"brands": [{"name": "B"}, {"name": "B"}]})", "repeats the brand"},
      {R"({"default_brand": "X", "brands": []})", "default_brand"},
      {R"({"users": [{"username": "u", "password": "p", "brand": "none"}]})", "unknown brand"},
      {R"({"nodes": [{"id": 1, "country_id": 1, "country": 5, "area": "a", "ip": "x", "port": 1}]})", "\"country\""},
      {R"({"nodes": [)" + node + "," + node + "]}", "node id 1 appears twice"},
      {R"({"sites": [{"id": 1, "source_url": "s", "mirror": {"address": "10.0.0.1", "page": "x"}}]})", "127.x.y.z"},
      {R"({"sites": [{"id": 1, "source_url": "s", "target_url": "t", "authicon": ["gone.png"]}]})",
       "names the missing file"},
      {R"({"sites": [{"id": 1, "source_url": "s", "target_url": "t", "authicon": ["a/ca.png", "b/ca.png"]}]})",
       "two icon files called \"ca.png\""},
      {R"({"sites": [{"id": 1, "source_url": "s", "mirror": {"address": "127.0.0.2", "page": "gone"}}]})",
       "missing file"},
      {R"({"brands": [{"name": "B", "default_favorites": [{"type": "url"}]}]})", "default_favorites"},
      {R"({"pages": {"h": "gone.html"}})", "missing file"},
  };
  for (const auto& [seed, named] : cases) EXPECT_NE(Problem(seed).find(named), std::string::npos) << seed;
}

bool Parse(std::vector<const char*> arguments, ServiceOptions& options, std::string& error) {
  arguments.insert(arguments.begin(), "tarvo-service");
  return ParseServiceOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(ServiceOptions, ReadsFlagsAndProxyPortPlans) {
  ServiceOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--port", "0", "--listen", "0.0.0.0", "--data", "/d/s.db", "--seed", "s.json", "--proxy-ports",
                     "8371-8373", "--token-lifetime", "60", "--quiet", "--tls-cert", "c.pem", "--tls-key", "k.pem",
                     "--signing-key", "brand.key"},
                    options, error))
      << error;
  EXPECT_EQ(options.tlsCertPath + " " + options.tlsKeyPath + " " + options.signingKeyPath + " " + options.listenAddress,
            "c.pem k.pem brand.key 0.0.0.0");
  EXPECT_EQ(std::make_tuple(options.port, options.tokenLifetimeSeconds, options.quiet), std::make_tuple(0, int64_t{60}, true));
  EXPECT_EQ(options.proxyPorts.ports, (std::vector<int>{8371, 8372, 8373}));

  options = ServiceOptions();
  ASSERT_TRUE(Parse({"--proxy-ports", "9000,0", "--plain-http"}, options, error));
  EXPECT_EQ(options.proxyPorts.ports, (std::vector<int>{9000, 0}));
  EXPECT_TRUE(options.plainHttp);
  ASSERT_TRUE(Parse({"--proxy-ports", "seed"}, options, error));
  EXPECT_EQ(options.proxyPorts.mode, ProxyPortPlan::Mode::kSeeded);

  // A proxies-only process has no front, so no transport to choose.
  options = ServiceOptions();
  ASSERT_TRUE(Parse({"--proxies-only", "--proxy-ports", "auto", "--database", "postgresql://h/d", "--forwarded-by",
                     "127.0.0.1,::1"},
                    options, error))
      << error;
  EXPECT_EQ(options.databaseUrl, "postgresql://h/d");
  EXPECT_EQ(options.forwardedBy, (std::vector<std::string>{"127.0.0.1", "::1"}));
}

TEST(PostgresAddress, EveryFormOfPasswordIsHidden) {
  const std::vector<std::pair<std::string, std::string>> forms{
      {"postgresql://tarvo:secret@db.example:5432/tarvo", "postgresql://tarvo:***@db.example:5432/tarvo"},
      {"postgres://tarvo:secret@db.example/tarvo", "postgres://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:se/cret@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:se@cret@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:se?cret@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:se#cret@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:se:cret@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:s%40cret@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo:@db.example/tarvo", "postgresql://tarvo:***@db.example/tarvo"},
      {"postgresql://tarvo@db.example/tarvo?password=secret", "postgresql://tarvo@db.example/tarvo?password=***"},
      {"postgresql://db.example/tarvo?user=tarvo&password=secret&sslmode=require",
       "postgresql://db.example/tarvo?user=tarvo&password=***&sslmode=require"},
      {"postgresql://db.example/tarvo?pass%77ord=secret", "postgresql://db.example/tarvo?pass%77ord=***"},
      {"postgresql://db.example/tarvo?PASSWORD=secret", "postgresql://db.example/tarvo?PASSWORD=***"},
      {"postgresql://db.example/tarvo?sslpassword=secret", "postgresql://db.example/tarvo?sslpassword=***"},
      {"postgresql://db.example/tarvo?password=se@cret", "postgresql://db.example/tarvo?password=***"},
      {"postgresql://tarvo:secret@db.example/tarvo?password=secret2",
       "postgresql://tarvo:***@db.example/tarvo?password=***"},
      // Nothing to hide.
      {"postgresql://tarvo@db.example:5432/tarvo", "postgresql://tarvo@db.example:5432/tarvo"},
      {"postgresql://db.example:5432/tarvo?sslmode=require", "postgresql://db.example:5432/tarvo?sslmode=require"},
  };
  for (const auto& [address, shown] : forms) {
    EXPECT_EQ(PostgresAddress::Redacted(address), shown) << address;
    EXPECT_EQ(PostgresAddress::Redacted(address).find("secret"), std::string::npos) << address;
  }
  // Passwords that libpq would read as a host or port (and then name in its
  // messages) are refused before libpq sees them, without being repeated.
  for (const std::string address : {"postgresql://tarvo:se/cret@db.example/tarvo",
                                    "postgresql://tarvo:se@cret@db.example/tarvo"}) {
    const std::string problem = PostgresAddress::Problem(address);
    EXPECT_FALSE(problem.empty()) << address;
    EXPECT_EQ(problem.find("cret"), std::string::npos) << problem;
    ServiceOptions options;
    std::string error;
    EXPECT_FALSE(Parse({"--plain-http", "--database", address.c_str()}, options, error));
    EXPECT_EQ(error.find("cret"), std::string::npos) << error;
  }
  for (const std::string address : {"postgresql://tarvo:s%2Fcret@db.example/tarvo", "postgresql://db.example/tarvo",
                                    "postgresql://tarvo:se?cret@db.example/tarvo",
                                    "postgresql://db.example:5432/tarvo?application_name=a@b"}) {
    EXPECT_EQ(PostgresAddress::Problem(address), "") << address;
  }
}

TEST(ServiceOptions, RefusesBadValuesAndAFrontWithoutAChosenTransport) {
  std::string error;
  for (const auto& arguments : std::vector<std::vector<const char*>>{{"--port", "-1"},
                                                                     {"--port", "70000", "--plain-http"},
                                                                     {"--port"},
                                                                     {"--proxy-ports", "9-3"},
                                                                     {"--proxy-ports", "1,,2"},
                                                                     {"--threads", "0"},
                                                                     {"--token-lifetime", "x"},
                                                                     {"stray"},
                                                                     {"--frobnicate", "1"},
                                                                     {"--port", "1"},
                                                                     {"--tls-cert", "c.pem"},
                                                                     {"--tls-key", "k.pem", "--plain-http"},
                                                                     {"--tls-cert", "c", "--tls-key", "k", "--plain-http"},
                                                                     {"--plain-http", "--tls-ticket-keys", "keys"},
                                                                     {"--plain-http", "--database", "/var/lib/service.db"},
                                                                     {"--plain-http", "--data", "s.db", "--database", "postgresql://h/d"},
                                                                     {"--plain-http", "--forwarded-by", "balancer.example"},
                                                                     {"--proxies-only"}}) {
    ServiceOptions options;
    EXPECT_FALSE(Parse(arguments, options, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tarvo::service

namespace tarvo::service::test {
namespace {

TEST(AttemptLimiter, AFullTableForgetsItsOldestWindowsNotTheCurrentLocks) {
  constexpr size_t kMaxKeys = 50;
  tarvo::test::TempDir dir;
  ServiceDatabase database((dir.path() / "service.db").string(), 1);
  const AttemptLimiter limiter("test", 1, 60, kMaxKeys);
  database.Write([&](DatabaseConnection& db) {
    limiter.Count(db, "before", 0);
    limiter.Count(db, "guesser", 1);
    // Fresh keys from many addresses fill the table and push one past it.
    for (size_t i = 0; i + 1 < kMaxKeys; ++i) limiter.Count(db, "address " + std::to_string(i), 2);
    EXPECT_TRUE(limiter.Allows(db, "before", 3));
    EXPECT_FALSE(limiter.Allows(db, "guesser", 3));
    EXPECT_FALSE(limiter.Allows(db, "address 0", 3));
  });
}

// Several limiters' counts read at once agree with each limiter asking alone.
TEST(AttemptStanding, ReadsEveryLimitersCountOfItsKeyInItsOwnWindow) {
  tarvo::test::TempDir dir;
  ServiceDatabase database((dir.path() / "service.db").string(), 1);
  const AttemptLimiter brief("brief", 2, 10);
  const AttemptLimiter lasting("lasting", 2, 1000);
  database.Write([&](DatabaseConnection& db) {
    for (const int64_t at : {100, 100, 105}) {
      brief.Count(db, "spent", at);
      lasting.Count(db, "spent", at);
    }
    lasting.Count(db, "once", 100);
  });
  const struct {
    const AttemptLimiter& limiter;
    std::string key;
    int64_t attempts;
    bool allowed;
  } cases[] = {
      {brief, "spent", 0, true},  // its window began at 100 and has run out at 120
      {lasting, "spent", 3, false},
      {lasting, "once", 1, true},
      {brief, "once", 0, true},  // counted by the other limiter only
      {lasting, "never", 0, true},
  };
  std::vector<AttemptStanding::Entry> entries;
  for (const auto& each : cases) entries.emplace_back(&each.limiter, each.key);
  database.Read([&](DatabaseConnection& db) {
    const AttemptStanding standing(db, entries, 120);
    for (const auto& each : cases) {
      EXPECT_EQ(standing.Attempts(each.limiter, each.key), each.attempts) << each.limiter.scope() << " " << each.key;
      EXPECT_EQ(standing.Allows(each.limiter, each.key), each.allowed) << each.limiter.scope() << " " << each.key;
      EXPECT_EQ(each.limiter.Allows(db, each.key, 120), each.allowed) << each.limiter.scope() << " " << each.key;
    }
  });
}

// A session ticket as OpenSSL makes one with the keys' callback: the key's name, the
// IV, the enciphered state and its MAC.
struct Ticket {
  unsigned char name[16] = {};
  unsigned char iv[16] = {};
  std::string sealed;
  std::string mac;
};

// Runs the cipher and MAC the callback set up over `input`.
void Run(EVP_CIPHER_CTX* cipher, EVP_MAC_CTX* mac, const std::string& input, std::string& output, std::string& tag) {
  output.assign(input.size() + 32, '\0');
  int written = 0;
  int last = 0;
  ASSERT_EQ(EVP_CipherUpdate(cipher, reinterpret_cast<unsigned char*>(output.data()), &written,
                             reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())),
            1);
  ASSERT_EQ(EVP_CipherFinal_ex(cipher, reinterpret_cast<unsigned char*>(output.data()) + written, &last), 1);
  output.resize(static_cast<size_t>(written + last));
  const std::string& macInput = EVP_CIPHER_CTX_is_encrypting(cipher) ? output : input;
  size_t tagLength = 0;
  tag.assign(64, '\0');
  ASSERT_EQ(EVP_MAC_init(mac, nullptr, 0, nullptr), 1);
  ASSERT_EQ(EVP_MAC_update(mac, reinterpret_cast<const unsigned char*>(macInput.data()), macInput.size()), 1);
  ASSERT_EQ(EVP_MAC_final(mac, reinterpret_cast<unsigned char*>(tag.data()), &tagLength, tag.size()), 1);
  tag.resize(tagLength);
}

struct MacContexts {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
  std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> hmac{EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free};
  std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> mac{EVP_MAC_CTX_new(hmac.get()), &EVP_MAC_CTX_free};
};

Ticket Seal(TicketKeys& keys) {
  Ticket ticket;
  MacContexts contexts;
  EXPECT_EQ(keys.Seal(ticket.name, ticket.iv, contexts.cipher.get(), contexts.mac.get()), 1);
  Run(contexts.cipher.get(), contexts.mac.get(), "session state", ticket.sealed, ticket.mac);
  return ticket;
}

// What Open answered (0 none, 1 the sealing key, 2 an older one), "" unless the
// ticket opened whole with its MAC.
std::pair<int, std::string> Open(TicketKeys& keys, const Ticket& ticket) {
  MacContexts contexts;
  const int found = keys.Open(ticket.name, ticket.iv, contexts.cipher.get(), contexts.mac.get());
  std::string state;
  std::string mac;
  if (found > 0) {
    Run(contexts.cipher.get(), contexts.mac.get(), ticket.sealed, state, mac);
  }
  return {found, mac == ticket.mac ? state : std::string()};
}

TEST(TicketKeys, OwnKeysOpenTheirTicketsForOnePeriodMoreAndSharedOnesAcrossProcesses) {
  // Every ticket that opens is answered with a fresh one (2).
  const std::pair<int, std::string> opened{2, "session state"};
  const std::pair<int, std::string> refused{0, ""};
  TicketKeys own;
  const Ticket early = Seal(own);
  EXPECT_EQ(Open(own, early), opened);
  own.Renew();
  EXPECT_EQ(Open(own, early), opened) << "a period on, it still opens";
  const Ticket later = Seal(own);
  own.Renew();
  EXPECT_EQ(Open(own, early), refused) << "two periods on, its key is gone";
  EXPECT_EQ(Open(own, later), opened);

  // Processes reading one file open each other's tickets; a key dropped from the
  // sealing place still opens until it leaves the file.
  tarvo::test::TempDir dir;
  std::string bytes(2 * TicketKeys::kKeyBytes, '\0');
  ASSERT_EQ(RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())), 1);
  const auto write = [&](const std::string& content) {
    std::ofstream(dir.path() / "keys", std::ios::binary | std::ios::trunc) << content;
    return (dir.path() / "keys").string();
  };
  TicketKeys one(write(bytes));
  TicketKeys two((dir.path() / "keys").string());
  const Ticket shared = Seal(one);
  EXPECT_EQ(Open(two, shared), opened);
  EXPECT_EQ(Open(two, later), refused) << "another process's own keys";
  TicketKeys swapped(write(bytes.substr(TicketKeys::kKeyBytes) + bytes.substr(0, TicketKeys::kKeyBytes)));
  EXPECT_EQ(Open(swapped, shared), opened);
  TicketKeys dropped(write(bytes.substr(TicketKeys::kKeyBytes)));
  EXPECT_EQ(Open(dropped, shared), refused);

  for (const std::string& broken : {std::string(), bytes.substr(1)}) {
    EXPECT_THROW(TicketKeys(write(broken)), ServiceError) << broken.size() << " bytes";
  }
  EXPECT_THROW(TicketKeys((dir.path() / "missing").string()), ServiceError);
}

TEST(ServiceDatabase, AStatementUsedAgainStartsAfreshWithNothingBound) {
  tarvo::test::TempDir dir;
  ServiceDatabase database((dir.path() / "service.db").string(), 1);
  database.Write([](DatabaseConnection& db) {
    db.Execute("CREATE TABLE numbers(v INTEGER); INSERT INTO numbers VALUES(1), (2), (3)");
  });
  constexpr std::string_view kAbove = "SELECT v FROM numbers WHERE ?1 IS NULL OR v > ?1 ORDER BY v";
  database.Read([&](DatabaseConnection& db) {
    {
      auto above = db.Prepare(kAbove);
      above.Bind(1, 1);
      ASSERT_TRUE(above.Step());
      EXPECT_EQ(above.Int(0), 2);  // left before its last row
    }
    auto again = db.Prepare(kAbove);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 1) << "from the first row, with nothing bound";
    // The same SQL twice at once: each its own statement.
    auto inner = db.Prepare(kAbove);
    inner.Bind(1, 2);
    ASSERT_TRUE(inner.Step());
    EXPECT_EQ(inner.Int(0), 3);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 2);
  });
  EXPECT_THROW(database.Read([](DatabaseConnection& db) { return db.Prepare("SELECT FROM nowhere"); }),
               ServiceError);
}

// One end of a fresh socket pair, its other end for the reader (closed by the test).
std::pair<TcpConnection, int> SocketPair() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return {TcpConnection(ends[0]), ends[1]};
}

class ReplySenderTest : public ::testing::Test {
 protected:
  // A reply carrying the large file, to a reader that does not take it at once.
  OutgoingReply LargeReply(std::vector<int>& readers) {
    auto [connection, reader] = SocketPair();
    readers.push_back(reader);
    OutgoingReply reply(std::move(connection), "HTTP/1.1 200 OK\r\n\r\n");
    reply.AttachFile(::open(file_.c_str(), O_RDONLY | O_CLOEXEC), kFileBytes);
    return reply;
  }
  void TearDown() override {
    for (const int reader : readers_) ::close(reader);
  }

  static constexpr uintmax_t kFileBytes = 64 * 1024 * 1024;
  tarvo::test::TempDir dir_;
  const std::filesystem::path file_ = [this] {
    const std::filesystem::path path = dir_.WriteFile("large.bin", "");
    std::filesystem::resize_file(path, kFileBytes);
    return path;
  }();
  std::vector<int> readers_;
};

TEST(ProxyProtocol, HeadersNameTheClientAndAreReadBackWholeOrNotAtAll) {
  using Kind = ProxyProtocol::Reading::Kind;
  const std::string v4 = ProxyProtocol::Header(NodeAddress{"198.51.100.7", 50123}, NodeAddress{"127.0.0.1", 3128});
  EXPECT_EQ(v4.size(), 28u);
  EXPECT_EQ(v4.substr(12, 4), std::string("\x21\x11\x00\x0c", 4)) << "version 2, PROXY, TCP over IPv4, 12 bytes";
  EXPECT_EQ(v4.substr(16, 4), std::string("\xc6\x33\x64\x07", 4));
  const ProxyProtocol::Reading read = ProxyProtocol::Read(v4 + "GET / HTTP/1.1\r\n");
  EXPECT_EQ(read.kind, Kind::kProxy);
  EXPECT_EQ(read.client, "198.51.100.7");
  EXPECT_EQ(read.length, v4.size());
  const std::string v6 = ProxyProtocol::Header(NodeAddress{"2001:db8::7", 1}, NodeAddress{"127.0.0.1", 2});
  EXPECT_EQ(v6.size(), 52u);
  EXPECT_EQ(ProxyProtocol::Read(v6).client, "2001:db8::7");
  // Piece by piece: more is needed until the whole header is there.
  for (size_t cut = 0; cut < v6.size(); ++cut) {
    const ProxyProtocol::Reading part = ProxyProtocol::Read(std::string_view(v6).substr(0, cut));
    EXPECT_EQ(part.kind, Kind::kMore) << cut;
    EXPECT_GT(part.needed, cut) << cut;
  }
  // LOCAL (a health check), unknown families, and what is no header at all.
  std::string local = v4.substr(0, 16);
  local[12] = '\x20';
  local[14] = local[15] = '\0';
  EXPECT_EQ(ProxyProtocol::Read(local).kind, Kind::kLocal);
  std::string unix = v4;
  unix[13] = '\x31';
  EXPECT_EQ(ProxyProtocol::Read(unix).kind, Kind::kLocal);
  std::string version1 = v4;
  version1[12] = '\x11';
  EXPECT_EQ(ProxyProtocol::Read(version1).kind, Kind::kInvalid);
  std::string huge = v4;
  huge[14] = '\x7f';
  EXPECT_EQ(ProxyProtocol::Read(huge).kind, Kind::kInvalid);
  EXPECT_EQ(ProxyProtocol::Read("PROXY TCP4 1.2.3.4 5.6.7.8 1 2\r\n").kind, Kind::kInvalid);
  EXPECT_EQ(ProxyProtocol::Read("\r\n\r\nX").kind, Kind::kInvalid);
}

TEST(ClientKeys, ClientsAndTheirWiderNetworks) {
  EXPECT_EQ(ClientKey("198.51.100.7"), "198.51.100.7");
  EXPECT_EQ(PrefixKey("198.51.100.7"), "198.51.100.0/24");
  EXPECT_EQ(PrefixKey("::ffff:198.51.100.7"), "198.51.100.0/24");
  EXPECT_EQ(ClientKey("2001:db8:1:2ff:1::7"), "2001:db8:1:2ff::/64");
  EXPECT_EQ(PrefixKey("2001:db8:1:2ff:1::7"), "2001:db8:1:200::/56");
  EXPECT_EQ(PrefixKey("2001:db8:1:2ff:1::7"), PrefixKey("2001:db8:1:200::1"));
  EXPECT_NE(PrefixKey("2001:db8:1:2ff:1::7"), PrefixKey("2001:db8:1:300::1"));
}

TEST_F(ReplySenderTest, ManyAddressesOfOneNetworkFillOnlyThatNetworksShare) {
  ReplySender::Limits limits;
  limits.perClient = 2;
  limits.perPrefix = 4;
  limits.total = 16;
  ReplySender sender(limits);
  sender.Start();
  // Eight addresses of one /24, each with its share of unread downloads: enough
  // to fill every place without the network's cap.
  for (int host = 1; host <= 8; ++host) {
    for (int i = 0; i < 2; ++i) sender.Send(LargeReply(readers_), "198.51.100." + std::to_string(host));
  }
  EXPECT_EQ(sender.pending(), 4u);
  // A client elsewhere still gets its answer under way.
  sender.Send(LargeReply(readers_), "203.0.113.9");
  EXPECT_EQ(sender.pending(), 5u);
  // So do the networks of IPv6: 256 /64 "clients" of one /56 are one network.
  for (int client = 0; client < 16; ++client) {
    sender.Send(LargeReply(readers_), "2001:db8:1:2" + std::to_string(client / 10) + std::to_string(client % 10) + "::1");
  }
  EXPECT_EQ(sender.pending(), 9u);
  sender.Stop();
}

TEST_F(ReplySenderTest, AReaderThatAveragesBelowTheFloorIsLetGo) {
  ReplySender::Limits limits;
  limits.deadline = std::chrono::milliseconds(300);
  limits.slowestRate = 2 * 1024 * 1024;  // well above what the reader below takes
  ReplySender sender(limits);
  sender.Start();
  sender.Send(LargeReply(readers_), "198.51.100.7");
  ASSERT_EQ(sender.pending(), 1u);
  // The reader takes 64 KiB every 100 ms: always some progress, never a stall, but
  // far below the floor on average.
  const int reader = readers_.back();
  bool ended = false;
  std::vector<char> chunk(64 * 1024);
  for (int round = 0; round < 40 && !ended; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    size_t taken = 0;
    while (taken < chunk.size()) {
      const ssize_t count = ::recv(reader, chunk.data(), chunk.size() - taken, MSG_DONTWAIT);
      if (count == 0) ended = true;
      if (count <= 0) break;
      taken += static_cast<size_t>(count);
    }
  }
  EXPECT_TRUE(ended) << "still sending after four seconds";
  EXPECT_EQ(sender.pending(), 0u);
  sender.Stop();
}

}  // namespace
}  // namespace tarvo::service::test
