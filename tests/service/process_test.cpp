// The built tarvo-service as a process: how it starts or refuses to, what survives
// its being killed or its disk filling, and hostile clients, each attack reproduced
// on loopback.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <signal.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "child_service.h"
#include "loopback_probe.h"
#include "net/form_body.h"
#include "net/http_post_form.h"
#include "net/service_reply.h"
#include "service/service_database.h"
#include "settings/settings_keys.h"
#include "settings/settings_registry.h"
#include "support/mounted_folder.h"
#include "support/temp_dir.h"
#include "support/test_credentials.h"
#include "tls_probe.h"

namespace tarvo::service::test {
namespace {

// The reply to a call (code 0 when none came back).
ServiceReply Call(const std::string& baseUrl, const std::string& path, const FormBody& body) {
  std::string text;
  if (HttpPostForm(text, Utf8ToWide(baseUrl + path), body.Wide()) != 0) return ServiceReply();
  return ServiceReply::Parse(text).value_or(ServiceReply());
}

// Registers and logs in `username`; returns the token.
std::string NewUserToken(const std::string& base, const std::string& username) {
  EXPECT_EQ(Call(base, "app/v1.0/register",
                 FormBody().Add("username", username).Add("password", "pw").Add("brand", "TarvoBrowser"))
                .code(),
            200);
  return ServiceReply::ReadString(
      Call(base, "app/v1.0/login", FormBody().Add("username", username).Add("password", "pw")).data(), "token");
}

int AddFavorite(const std::string& base, const std::string& token, const std::string& name) {
  const std::string item = R"({"type":"url","name":")" + name + R"(","url":"http://kept.tarvo.test/"})";
  return static_cast<int>(
      Call(base, "app/v1.0/add_fav_item", FormBody().Add("token", token).Add("brand", "TarvoBrowser").Add("data", item))
          .code());
}

std::set<std::string> FavoriteNames(const std::string& base, const std::string& token) {
  const ServiceReply reply = Call(base, "app/v1.0/list_user_fav", FormBody().Add("token", token).Add("brand", "TarvoBrowser"));
  EXPECT_EQ(reply.code(), 200);
  std::set<std::string> names;
  for (const Json::Value& item : reply.data()["favor"]) names.insert(item["name"].asString());
  return names;
}

// Overwrites the first page of `table`'s storage with bytes that are no page at all.
void DamageTable(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, ("SELECT rootpage FROM sqlite_master WHERE name='" + table + "'").c_str(), -1, &query,
                     nullptr);
  const int page = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : 0;
  sqlite3_finalize(query);
  sqlite3_close(db);
  ASSERT_GT(page, 1);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(page - 1) * 4096);
  file << std::string(4096, '\xee');
}

// Starts the service with `arguments`, expects it to refuse with status 1 and to
// name `reason` (killed when it does not end by itself); returns what it wrote.
std::string ExpectRefusedToStart(const std::vector<std::string>& arguments, const std::string& reason) {
  ChildService child(arguments);
  const bool told = child.WaitForOutput(reason);
  if (!told) child.Signal(SIGKILL);
  EXPECT_EQ(child.Wait(), 1) << child.text();
  EXPECT_TRUE(told) << child.text();
  return child.text();
}

TEST(ServiceProcess, StartFailuresAreReported) {
  ChildService unknown({"--colour", "red"});
  EXPECT_EQ(unknown.Wait(), 2);
  EXPECT_TRUE(unknown.WaitForOutput("unknown option --colour"));

  tarvo::test::TempDir dir;
  const std::string plain = (dir.path() / "s.db").string();
  ExpectRefusedToStart({"--plain-http", "--port", "0", "--data", plain, "--seed", "/nonexistent.json"},
                       "cannot read the seed file /nonexistent.json");
  ExpectRefusedToStart({"--port", "0", "--data", plain, "--tls-cert", "/nonexistent.pem", "--tls-key",
                        "/nonexistent.key"},
                       "cannot use the TLS certificate /nonexistent.pem");
  dir.WriteFile("not-a-db", "this is not a database file, just text that is long enough to be checked");
  ExpectRefusedToStart({"--plain-http", "--port", "0", "--data", (dir.path() / "not-a-db").string()},
                       "not-a-db is damaged (file is not a database)");

  // One damaged page, which only a request for its rows would otherwise meet.
  const std::string data = (dir.path() / "service.db").string();
  {
    ChildService seeded({"--plain-http", "--port", "0", "--data", data, "--seed", DemoSeed(), "--password-iterations", "1000"});
    ASSERT_FALSE(seeded.BaseUrl().empty()) << seeded.text();
    seeded.Signal(SIGTERM);
    EXPECT_EQ(seeded.Wait(), 0);
  }
  DamageTable(data, "sites");
  EXPECT_NE(ExpectRefusedToStart({"--plain-http", "--port", "0", "--data", data}, "move it aside")
                .find("service.db is damaged ("),
            std::string::npos);

  // Tables of a newer service are not written over, and an unreachable server is named.
  const std::string newer = (dir.path() / "newer.db").string();
  ServiceDatabase(newer, 1).Write([](DatabaseConnection& db) {
    db.Prepare("UPDATE settings SET value='99' WHERE key='schema_version'").Run();
  });
  ExpectRefusedToStart({"--plain-http", "--port", "0", "--data", newer},
                       "made by a newer tarvo-service (schema version 99");
  EXPECT_EQ(ExpectRefusedToStart({"--plain-http", "--port", "0", "--database",
                                  "postgresql://tarvo:secret@127.0.0.1:1/tarvo"},
                                 "cannot connect to the database postgresql://tarvo:***@127.0.0.1:1/tarvo")
                .find("secret"),
            std::string::npos);
  EXPECT_EQ(ExpectRefusedToStart({"--plain-http", "--port", "0", "--database",
                                  "postgresql://tarvo@127.0.0.1:1/tarvo?sslmode=disable&password=secret"},
                                 "cannot connect to the database postgresql://tarvo@127.0.0.1:1/tarvo?"
                                 "sslmode=disable&password=***")
                .find("secret"),
            std::string::npos);
}

// The arguments of the packaged systemd unit's ExecStart, with its installed
// folders mapped to the source tree and `state`, the credentials systemd hands it
// to `credentials` (and a free port for the test).
std::vector<std::string> UnitArguments(const std::filesystem::path& state,
                                       const tarvo::test::TestCredentials& credentials) {
  std::ifstream unit(std::string(std::getenv("TARVO_SOURCE_DIR")) + "/packaging/tarvo-service.service");
  std::string text{std::istreambuf_iterator<char>(unit), std::istreambuf_iterator<char>()};
  for (size_t continued = text.find("\\\n"); continued != std::string::npos; continued = text.find("\\\n")) {
    text.replace(continued, 2, " ");
  }
  const std::vector<std::pair<std::string, std::string>> mapped = {
      {"/var/lib/tarvo-service", state},
      {"/usr/share/tarvo-service", std::string(std::getenv("TARVO_SOURCE_DIR")) + "/service"},
      {"${CREDENTIALS_DIRECTORY}/tls-cert", credentials.certificateFile()},
      {"${CREDENTIALS_DIRECTORY}/tls-key", credentials.certificateKeyFile()},
      {"${CREDENTIALS_DIRECTORY}/signing-key", credentials.signingKey()}};
  std::istringstream lines(text);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("ExecStart=/", 0) == 0) {
      std::istringstream words(line.substr(line.find(' ')));
      for (std::string word; words >> word;) {
        for (const auto& [installed, here] : mapped) {
          if (word.rfind(installed, 0) == 0) word = here + word.substr(installed.size());
        }
        arguments.push_back(word);
      }
    }
  }
  arguments.insert(arguments.end(), {"--port", "0", "--password-iterations", "1000"});
  return arguments;
}

TEST(ServiceProcess, DeploymentDefaultsKeepKnownPasswordsAndLinksOut) {
  tarvo::test::TempDir dir;
  {
    const tarvo::test::TestCredentials credentials(dir.path() / "credentials");
    ChildService unit(UnitArguments(dir.path(), credentials));
    const std::string base = unit.BaseUrl();
    ASSERT_EQ(base.rfind("https://", 0), 0u) << unit.text();
    SettingsRegistry::Instance().Set(SettingsKeys::kApiUrl, Utf8ToWide(base));
    credentials.TrustInThisProcess();
    // Refused by the service (not for want of an answer).
    EXPECT_EQ(Call(base, "app/v1.0/login", FormBody().Add("username", "demo@tarvo.test").Add("password", "demo1234"))
                  .code(),
              401)
        << "the packaged service lets anyone in with the demo passwords";
  }

  // A folder that is a link, as systemd's state folders are, holds the data file;
  // a link where the data file should be is refused, and where it points is untouched.
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "state");
  {
    ChildService linkedFolder({"--plain-http", "--port", "0", "--data", (dir.path() / "state" / "in-linked-folder.db").string()});
    EXPECT_FALSE(linkedFolder.BaseUrl().empty()) << linkedFolder.text();
  }
  const std::filesystem::path elsewhere = dir.WriteFile("elsewhere", "");
  std::filesystem::create_symlink(elsewhere, dir.path() / "linked.db");
  ExpectRefusedToStart({"--plain-http", "--port", "0", "--data", (dir.path() / "linked.db").string()},
                       "linked.db is a symbolic link");
  EXPECT_EQ(std::filesystem::file_size(elsewhere), 0u);
}

TEST(ServiceProcess, NoAcknowledgedWriteIsLostWhenKilledInABurst) {
  tarvo::test::TempDir dir;
  const std::string data = (dir.path() / "data" / "service.db").string();
  std::string token;
  std::vector<std::string> acknowledged;
  {
    ChildService service({"--plain-http", "--port", "0", "--data", data, "--seed", DemoSeed(), "--password-iterations", "1000"});
    const std::string base = service.BaseUrl();
    ASSERT_FALSE(base.empty()) << service.text();
    token = NewUserToken(base, "kill@tarvo.test");
    std::mutex mutex;
    std::atomic<bool> killed{false};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
      writers.emplace_back([&, writer] {
        for (int i = 0; !killed && i < 1000; ++i) {
          const std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
          if (AddFavorite(base, token, name) == 200) {
            std::lock_guard lock(mutex);
            acknowledged.push_back(name);
          }
        }
      });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard lock(mutex);
      if (acknowledged.size() >= 60) break;
    }
    service.Signal(SIGKILL);  // with the writers still sending
    killed = true;
    EXPECT_EQ(service.Wait(), 128 + SIGKILL);
    for (std::thread& writer : writers) writer.join();
  }
  ASSERT_GE(acknowledged.size(), 60u);
  ChildService restarted({"--plain-http", "--port", "0", "--data", data});
  const std::string base = restarted.BaseUrl();
  ASSERT_FALSE(base.empty()) << restarted.text();
  const std::set<std::string> kept = FavoriteNames(base, token);  // the token survived the restart
  for (const std::string& name : acknowledged) EXPECT_EQ(kept.count(name), 1u) << name;
  restarted.Signal(SIGTERM);
  EXPECT_EQ(restarted.Wait(), 0);
}

TEST(ServiceProcess, AFullDiskFailsWritesClearlyUntilThereIsRoomAgain) {
  tarvo::test::TempDir dir;
  const std::filesystem::path disk = dir.path() / "disk";
  const auto mounted = tarvo::test::MountedFolder::SmallDisk(disk, 4);
  if (!mounted) GTEST_SKIP() << "a small disk needs mounting a tmpfs, which only root may do";
  {
    ChildService service({"--plain-http", "--port", "0", "--data", (disk / "service.db").string(), "--seed", DemoSeed(),
                          "--password-iterations", "1000"});
    const std::string base = service.BaseUrl();
    ASSERT_FALSE(base.empty()) << service.text();
    const std::string token = NewUserToken(base, "full@tarvo.test");
    EXPECT_EQ(AddFavorite(base, token, "before"), 200);

    mounted->FillUp();
    const ServiceReply refused = Call(base, "app/v1.0/add_fav_item",
                                         FormBody().Add("token", token).Add("brand", "TarvoBrowser").Add(
                                             "data", R"({"type":"url","name":"during","url":"http://x.tarvo.test/"})"));
    EXPECT_EQ(refused.code(), 500);
    EXPECT_NE(refused.message().find("nothing was changed"), std::string::npos) << refused.message();
    EXPECT_EQ(FavoriteNames(base, token).count("before"), 1u) << "reading goes on while the disk is full";

    mounted->MakeRoom();
    EXPECT_EQ(AddFavorite(base, token, "after"), 200);
    const std::set<std::string> kept = FavoriteNames(base, token);
    EXPECT_EQ(kept.count("before") + kept.count("after"), 2u);
    EXPECT_EQ(kept.count("during"), 0u);
    service.Signal(SIGTERM);
    EXPECT_EQ(service.Wait(), 0);
  }
}

// The built tarvo-service under hostile clients, each attack reproduced on loopback.
const std::string kDemoLogin = "username=demo%40tarvo.test&password=";

// How many of `connections` the service has let go of entirely: a byte sent on a
// connection whose far end is closed is answered with a reset, which makes the
// next send fail (a service that only stopped sending and still reads does not).
size_t CountLetGo(const std::vector<TcpConnection>& connections) {
  const auto refuses = [](const TcpConnection& connection) {
    return ::send(connection.fd(), "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
  };
  std::vector<bool> letGo;
  for (const TcpConnection& connection : connections) letGo.push_back(refuses(connection));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (size_t i = 0; i < connections.size(); ++i) {
    char sink[4096];
    while (::recv(connections[i].fd(), sink, sizeof(sink), MSG_DONTWAIT) > 0) {
    }
    letGo[i] = letGo[i] || refuses(connections[i]);
  }
  return static_cast<size_t>(std::count(letGo.begin(), letGo.end(), true));
}

// `count` connections from `from` to `port`, each having sent `request`.
std::vector<TcpConnection> Clients(const std::string& from, int port, int count, const std::string& request) {
  std::vector<TcpConnection> clients;
  for (int i = 0; i < count; ++i) {
    if (auto client = ConnectFrom(from, port)) {
      client->WriteAll(request);
      clients.push_back(std::move(*client));
    }
  }
  return clients;
}

// How many of `readers` were answered 200 (sending) and 429 (refused).
std::pair<size_t, size_t> AnswerCounts(std::vector<TcpConnection>& readers) {
  size_t sending = 0;
  size_t refused = 0;
  for (TcpConnection& reader : readers) {
    reader.SetReadTimeout(5);
    char status[12];
    if (reader.ReadSome(status, sizeof(status)) == static_cast<long>(sizeof(status))) {
      const std::string line(status, sizeof(status));
      sending += line == "HTTP/1.1 200" ? 1 : 0;
      refused += line == "HTTP/1.1 429" ? 1 : 0;
    }
  }
  return {sending, refused};
}

class HostileClientsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A thousand idle connections on the client side need more than the usual 1,024.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      setrlimit(RLIMIT_NOFILE, &files);
    }
  }

  // Over plain HTTP unless `more` holds the TLS arguments.
  void Start(const std::string& seed, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments{"--port", "0", "--data", (dir_.path() / "service.db").string(), "--seed", seed,
                                       "--proxy-ports", "auto", "--password-iterations", "1000", "--quiet"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    if (std::find(more.begin(), more.end(), "--tls-cert") == more.end()) arguments.push_back("--plain-http");
    service_ = std::make_unique<ChildService>(arguments);
    port_ = service_->Port();
    ASSERT_NE(port_, 0) << service_->text();
  }

  ServiceReply Post(const std::string& from, const std::string& path, const std::string& form) {
    return PostFrom(from, port_, path, form);
  }

  // The proxy credentials of an anonymous connection to node 1, asked for from `from`.
  std::string AnonymousAuthorization(const std::string& from) {
    const ServiceReply reply = Post(from, "app/v1.0/no_login_connection_vpn_node", "brand=TarvoBrowser&node_id=1");
    EXPECT_EQ(reply.code(), 200) << reply.message();
    return ProxyAuthorization("nobody", ServiceReply::ReadString(reply.data(), "proxy_token"));
  }

  // A seed whose only brand announces a 64 MB installer.
  std::string LargeInstallerSeed() {
    const std::filesystem::path installer = dir_.WriteFile("installer/tarvo-9.9.9.9.bin", "");
    std::filesystem::resize_file(installer, kInstallerBytes);
    return dir_.WriteFile("seed.json", R"({"brands": [{"name": "TarvoBrowser", "version": "9.9.9.9",
                                           "installer": "installer/tarvo-9.9.9.9.bin"}]})");
  }
  static constexpr uintmax_t kInstallerBytes = 64 * 1024 * 1024;
  const std::string kDownload = "GET /download/tarvo-9.9.9.9.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

  tarvo::test::TempDir dir_;
  std::unique_ptr<ChildService> service_;
  int port_ = 0;
};

TEST_F(HostileClientsTest, UnreadDownloadsHoldNoWorkerAndAreCappedPerClient) {
  // A large installer, asked for by more clients than there are workers, none of
  // which reads its answer.
  Start(LargeInstallerSeed(), {"--threads", "2"});
  std::vector<TcpConnection> readers = Clients("127.0.0.1", port_, 10, kDownload);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Post("127.0.0.1", "app/v1.0/version", "brand=TarvoBrowser").code(), 200);

  const auto [sending, refused] = AnswerCounts(readers);
  EXPECT_EQ(sending, 8u);
  EXPECT_EQ(refused, 2u);
}

TEST_F(HostileClientsTest, UnreadDownloadsFromManyAddressesOfOneNetworkTakeOnlyItsShare) {
  // Five addresses of one /24, each asking for its share of downloads and reading none.
  Start(LargeInstallerSeed(), {"--threads", "2"});
  std::vector<TcpConnection> readers;
  for (int host = 1; host <= 5; ++host) {
    for (TcpConnection& reader : Clients("127.0.5." + std::to_string(host), port_, 8, kDownload)) {
      readers.push_back(std::move(reader));
    }
  }
  ASSERT_EQ(readers.size(), 40u);
  const auto [sending, refused] = AnswerCounts(readers);
  EXPECT_EQ(sending, 32u) << "the network's share";
  EXPECT_EQ(refused, 8u);
  // A client of another network gets its download.
  auto other = ConnectFrom("127.0.6.1", port_);
  ASSERT_TRUE(other);
  other->WriteAll(kDownload);
  other->SetReadTimeout(5);
  char status[12];
  ASSERT_EQ(other->ReadSome(status, sizeof(status)), static_cast<long>(sizeof(status)));
  EXPECT_EQ(std::string(status, sizeof(status)), "HTTP/1.1 200");
}

TEST_F(HostileClientsTest, DownloadsOverTlsLeaveWholeAndEncipheredAndUnreadOnesHoldNoWorker) {
  // As above over TLS, where every byte the sender sends, and the end of the
  // answer, must go through the connection's TLS session.
  const tarvo::test::TestCredentials credentials(dir_.path() / "credentials");
  Start(LargeInstallerSeed(), [&] {
    std::vector<std::string> more = credentials.ServiceArguments();
    more.insert(more.end(), {"--threads", "2"});
    return more;
  }());
  std::vector<std::unique_ptr<TlsProbe>> readers;
  for (int i = 0; i < 9; ++i) {
    readers.push_back(TlsProbe::Open(port_, credentials.caFile()));
    ASSERT_TRUE(readers.back() && readers.back()->Send(kDownload));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto asker = TlsProbe::Open(port_, credentials.caFile());
  ASSERT_TRUE(asker && asker->Send(FormRequest("/app/v1.0/version", "brand=TarvoBrowser")));
  EXPECT_EQ(EnvelopeCode(asker->ReadAll()), 200);

  std::vector<TlsProbe*> sending;
  size_t refused = 0;
  for (const auto& reader : readers) {
    char status[12];
    const std::string line(status, static_cast<size_t>(std::max(0L, reader->Read(status, sizeof(status)))));
    if (line == "HTTP/1.1 200") sending.push_back(reader.get());
    refused += line == "HTTP/1.1 429" ? 1 : 0;
  }
  ASSERT_EQ(sending.size(), 8u);
  EXPECT_EQ(refused, 1u);
  // One reader takes its download, slowly at first, so the sender goes on with it
  // from where the client stopped taking; it ends with the service's close_notify.
  std::string head;
  uintmax_t received = 0;
  char chunk[64 * 1024];
  long count = 0;
  for (int turn = 0; (count = sending.front()->Read(chunk, sizeof(chunk))) > 0; ++turn) {
    if (head.find("\r\n\r\n") == std::string::npos) head.append(chunk, static_cast<size_t>(count));
    received += static_cast<uintmax_t>(count);
    if (turn < 20) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(count, 0) << "the answer ends with close_notify";
  // `head` and `received` start after the status line.
  EXPECT_EQ(received - (head.find("\r\n\r\n") + 4), kInstallerBytes) << head.substr(0, head.find("\r\n\r\n"));
}

TEST_F(HostileClientsTest, RefusedProxyClientsHoldNoThreadAndAreClosedSoon) {
  Start(DemoSeed());
  const int proxy = service_->ProxyPorts(1).at(0);
  // More clients without credentials than the proxy has threads, each sending a
  // byte every half second after its head.
  const std::vector<TcpConnection> refused =
      Clients("127.0.0.1", proxy, 140, "GET http://www.tarvo.test/ HTTP/1.1\r\nHost: www.tarvo.test\r\n\r\n");
  ASSERT_EQ(refused.size(), 140u);
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    for (int round = 0; round < 12 && !stop; ++round) {
      for (const TcpConnection& client : refused) ::send(client.fd(), "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string page = RawExchange(proxy, "GET http://www.tarvo.test/ HTTP/1.1\r\nHost: www.tarvo.test\r\n" +
                                                  AnonymousAuthorization("127.0.0.1") + "\r\n");
  EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page.substr(0, 100);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(CountLetGo(refused), refused.size());
  stop = true;
  trickle.join();
}

TEST_F(HostileClientsTest, RequestsThroughAProxyAreTheirClientsNeverLocal) {
  Start(DemoSeed());
  const int proxy = service_->ProxyPorts(1).at(0);
  const std::string authorization = AnonymousAuthorization("127.0.0.7");
  const auto throughProxy = [&](const std::string& request) {
    return RawExchange(proxy, request, "127.0.0.1", "127.0.0.7");
  };
  // The service's own counters are for this machine, not for whoever a proxy carries.
  const std::string status = "GET http://www.tarvo.test/status/proxies HTTP/1.1\r\nHost: www.tarvo.test\r\n";
  EXPECT_EQ(throughProxy(status + authorization + "\r\n").rfind("HTTP/1.1 404", 0), 0u);
  EXPECT_EQ(RawExchange(port_, "GET /status/proxies HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200", 0), 0u);

  // A guesser behind a proxy locks out itself, not everyone on this machine.
  const std::string target = "http://www.tarvo.test/app/v1.0/login";
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(EnvelopeCode(throughProxy(FormRequest(target, kDemoLogin + "guess", authorization))), 401);
  }
  EXPECT_EQ(EnvelopeCode(throughProxy(FormRequest(target, kDemoLogin + "demo1234", authorization))), 429);
  EXPECT_EQ(Post("127.0.0.1", "app/v1.0/login", kDemoLogin + "demo1234").code(), 200);
}

TEST_F(HostileClientsTest, AnonymousClientsGetTheirLiveConnectionAndFewFreshOnes) {
  Start(DemoSeed());
  const auto connect = [&](const std::string& from) {
    return Post(from, "app/v1.0/no_login_connection_vpn_node", "brand=TarvoBrowser&node_id=1");
  };
  const std::string token = ServiceReply::ReadString(connect("127.0.0.1").data(), "proxy_token");
  EXPECT_EQ(ServiceReply::ReadString(connect("127.0.0.1").data(), "proxy_token"), token);

  // Cancelling and asking again gets a fresh allowance only so many times.
  int opened = 1;
  for (std::string live = token; opened < 50; ++opened) {
    Post("127.0.0.1", "app/v1.0/no_login_cancel_connection", "brand=TarvoBrowser&proxy_token=" + live);
    const ServiceReply again = connect("127.0.0.1");
    if (again.code() != 200) {
      EXPECT_EQ(again.code(), 429);
      break;
    }
    live = ServiceReply::ReadString(again.data(), "proxy_token");
  }
  EXPECT_LT(opened, 50);
  EXPECT_EQ(connect("127.0.0.8").code(), 200) << "another client is not affected";
}

TEST_F(HostileClientsTest, AWaitingRoomFullOfIdleConnectionsStillLetsRequestsIn) {
  Start(DemoSeed());
  std::vector<TcpConnection> idle;
  for (int address = 1; address <= 16; ++address) {
    for (TcpConnection& connection : Clients("127.0.9." + std::to_string(address), port_, 64, "")) {
      idle.push_back(std::move(connection));
    }
  }
  ASSERT_EQ(idle.size(), 1024u);
  EXPECT_EQ(Post("127.0.0.1", "app/v1.0/version", "brand=TarvoBrowser").code(), 200);
  // Past a moment to send a request, each address keeps only its share waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LE(idle.size() - CountLetGo(idle), 16u * 16u);
}

}  // namespace
}  // namespace tarvo::service::test
