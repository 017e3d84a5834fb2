#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_service.h"
#include "service/service_database.h"
#include "net/form_body.h"
#include "net/http_post_form.h"
#include "net/service_reply.h"
#include "settings/settings_keys.h"
#include "settings/settings_registry.h"
#include "support/mounted_folder.h"
#include "support/temp_dir.h"
#include "support/test_credentials.h"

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

}  // namespace
}  // namespace tarvo::service::test
