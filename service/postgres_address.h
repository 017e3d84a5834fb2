#pragma once

#include <string>

namespace tarvo::service {

// What the service prints of a PostgreSQL address ("postgresql://user:secret@host:5432/db?...").
// libpq takes a password in three places: after the user name ("user:secret@"), as
// the query parameter "password" (its name may be percent-encoded: "pass%77ord"),
// and "sslpassword" for the client key. A password that holds an unencoded "/" or
// "@" is read by libpq as part of the host or port instead, and its pieces then
// turn up in libpq's own error messages; such an address is refused before libpq
// sees it. Any thread.
class PostgresAddress {
 public:
  // `address` with every password it may carry replaced by "***": the text
  // between the first ":" after the scheme and the last "@" of the address (so a
  // password with an unencoded "@", "/", "?" or "#" goes whole), and the value of
  // every "password" and "sslpassword" parameter, whatever the case or encoding of
  // the name. A text with more "@" than an address needs may lose a little more
  // than its password; never less.
  static std::string Redacted(const std::string& address);

  // Why libpq would read a password of `address` as something else (an unencoded
  // "/" or "@" in it), in words that do not repeat it; "" when it reads it as
  // written.
  static std::string Problem(const std::string& address);
};

}  // namespace tarvo::service
