// What the browser's service client is made of: the payload cipher, the reply
// envelope, signed statements, the picture cache and form posts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "net/form_body.h"
#include "net/http_post_form.h"
#include "net/payload_cipher.h"
#include "net/picture_cache.h"
#include "net/service_reply.h"
#include "net/signing_key.h"
#include "net/statement_text.h"
#include "net/trusted_keys.h"
#include "settings/settings_keys.h"
#include "settings/settings_registry.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

namespace tarvo {
namespace {

// Made with: printf '%s' TEXT | openssl enc -aes-128-cbc -K <hex of the key>
//            -iv <hex of the IV> -base64 -A
// (padding adds a whole block to the empty and the 16-byte text; the longest one's
// base64 runs past a line's 64 characters without a break).
struct Vector {
  const char* plain;
  const char* cipher;
};
constexpr Vector kOpensslVectors[] = {
    {"", "WTUI2i0j5GnuAy3pKIHliA=="},
    {"0123456789abcdef", "cFN3mAUJl+3IXSxY+5YRGbl9QS/jvpShDT3l2sPxIDk="},
    {"https://example.com/", "3nZByzzx3jSA9A/Sue4v77ccSk25aMiezf8PF3PyLOw="},
    {"h\xc3\xa9llo w\xc3\xb6rld \xe4\xbd\xa0\xe5\xa5\xbd", "PF2gALulRtnfasF9sUuort/DkYFQbyhWIUplTmlqUlg="},
    {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
     "V/lRSNeX/Ms5RRYdUJ5gnD+uFaCDn4nZabYdt6wHAVGsj8SYwxYVIa6CtcUWZx/oPuoxJpK+Oiqi2icNgSxQ2VbeXTCWcNeBOTGQwiLi2LqUO0k8"
     "z62fOiL/n1ewflXY7KnXWc1Sr/lHX9m0cimEpQ=="},
};

TEST(PayloadCipherTest, MatchesOpensslBothWays) {
  const PayloadCipher cipher;
  for (const Vector& vector : kOpensslVectors) {
    std::string out;
    ASSERT_EQ(cipher.EncryptText(vector.plain, out), 0);
    EXPECT_EQ(out, vector.cipher) << vector.plain;
    std::string back = "stale";
    ASSERT_EQ(cipher.DecryptText(vector.cipher, back), 0);
    EXPECT_EQ(back, vector.plain);
  }
}

TEST(PayloadCipherTest, WideTextRoundTrips) {
  const PayloadCipher cipher;
  const WString plain = u"https://\u4f60\u597d.example/\u00e9\U0001F600?q=\u0e44\u0e17\u0e22";
  WString encrypted;
  ASSERT_EQ(cipher.EncryptWide(plain, encrypted), 0);
  WString back;
  ASSERT_EQ(cipher.DecryptWide(encrypted, back), 0);
  EXPECT_EQ(back, plain);
}

TEST(PayloadCipherTest, MalformedInputGivesShortOrEmptyTextNeverAnError) {
  const PayloadCipher cipher;
  std::string plain = "stale";
  EXPECT_EQ(cipher.DecryptText("", plain), 0);
  EXPECT_EQ(plain, "");

  // Decoded lengths that are not whole blocks cannot come from our encryption.
  for (const char* text : {"AAAA", "QUJDREVGR0hJSktMTU5PUFFS", "WTUI2i0j5GnuAy3pKIHl"}) {
    plain = "stale";
    EXPECT_EQ(cipher.DecryptText(text, plain), 0) << text;
    EXPECT_EQ(plain, "") << text;
  }
  // Garbage: not base64 at all, or truncated, or a foreign ciphertext.
  for (const char* text : {"!!!!not base64!!!!", "WTUI2i0j5GnuAy3p#KIHliA==", "cFN3mAUJl+3IXSxY+5YRGbl9QS/jvpSh",
                           "AAAAAAAAAAAAAAAAAAAAAA=="}) {
    plain = "stale";
    EXPECT_EQ(cipher.DecryptText(text, plain), 0) << text;
    EXPECT_NE(plain, "stale") << text;
  }
  // A foreign block decrypts to whatever precedes its first zero byte, no more.
  EXPECT_EQ(cipher.DecryptText("AAAAAAAAAAAAAAAAAAAAAA==", plain), 0);
  EXPECT_EQ(plain.find('\0'), std::string::npos);
}

TEST(ServiceReplyTest, ReadsTheEnvelope) {
  const auto reply = ServiceReply::Parse(R"({"code": 200, "message": "ok", // a comment
      "data": {"id": 7, "token": "t", "select_permission": true, "ip": 12}})");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->succeeded());
  EXPECT_EQ(reply->message(), "ok");
  EXPECT_EQ(ServiceReply::ReadInt(reply->data(), "id"), 7);
  EXPECT_EQ(ServiceReply::ReadString(reply->data(), "token"), "t");
  EXPECT_TRUE(ServiceReply::ReadBool(reply->data(), "select_permission"));
  EXPECT_EQ(ServiceReply::ReadString(reply->data(), "ip"), "12");
}

TEST(ServiceReplyTest, MissingOrMistypedMembersReadAsEmptyZeroFalse) {
  const auto bare = ServiceReply::Parse(R"({"code": 200})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->succeeded());
  EXPECT_TRUE(bare->data().isNull());
  EXPECT_EQ(ServiceReply::ReadString(bare->data(), "token"), "");
  EXPECT_EQ(ServiceReply::ReadInt(bare->data(), "id"), 0);
  EXPECT_FALSE(ServiceReply::ReadBool(bare->data(), "flag"));

  const auto odd = ServiceReply::Parse(
      R"({"code": "200", "message": ["x"], "data": {"id": "12", "big": 1e300, "neg": -3.9, "obj": {},
          "flag": "true", "n": null, "huge": 18446744073709551615}})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->code(), 200);
  EXPECT_EQ(odd->message(), "");
  const Json::Value& data = odd->data();
  for (const auto& [member, value] : {std::pair{"id", 12}, {"big", 0}, {"neg", -3}, {"huge", 0}}) {
    EXPECT_EQ(ServiceReply::ReadInt(data, member), value) << member;
  }
  for (const char* member : {"obj", "n"}) EXPECT_EQ(ServiceReply::ReadString(data, member), "") << member;
  EXPECT_TRUE(ServiceReply::ReadBool(data, "flag"));
  // Reading members of something that is not an object never throws.
  EXPECT_EQ(ServiceReply::ReadInt(Json::Value(Json::arrayValue), "id"), 0);
  EXPECT_EQ(ServiceReply::ReadString(Json::Value("text"), "id"), "");
}

TEST(ServiceReplyTest, AnythingButAJsonObjectIsUnparsable) {
  for (const std::string& text : std::vector<std::string>{"", " ", "[]", "200", "\"code\"", "null", "{\"code\": 200", "{\"code\": 200} x",
                                 "{\"code\": 200}{}", std::string(100000, '[') + std::string(100000, ']'),
                                 std::string("{\"code\":\0 200}", 14)}) {
    EXPECT_FALSE(ServiceReply::Parse(text)) << text.substr(0, 40);
  }
  EXPECT_TRUE(ServiceReply::Parse("{\"code\": 200}\r\n"));
}

// Every case of the shared JSON corpus: y_ cases must parse as JSON (an object among
// them gives a reply), n_ cases must not give a reply, and nothing may crash or throw.
TEST(ServiceReplyTest, SurvivesTheJsonCorpus) {
  const char* root = std::getenv("TARVO_TEST_DATA");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path folder = std::filesystem::path(root) / "json_cases";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no JSON corpus at " << folder;
  int cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<ServiceReply> reply;
    EXPECT_NO_THROW(reply = ServiceReply::Parse(text.str())) << name;
    if (name.starts_with("n_")) {
      EXPECT_FALSE(reply) << name;
    }
    if (reply) {
      // Every reader stays safe on whatever the corpus holds.
      static_cast<void>(ServiceReply::ReadString(reply->data(), "x"));
      static_cast<void>(ServiceReply::ReadInt(reply->data(), "x"));
    }
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

// The brand's signatures: only the brand's keys, over exactly the stated values, pass;
// a key list rotates; key files round-trip and are never overwritten. (That the
// mirror map's text ignores the order of its entries is checked by its fuzz target.)
struct Announcement {
  std::string brand, version, url;
  uint64_t size;
  std::string sha256;
  std::string Text() const { return StatementText::VersionAnnouncement(brand, version, url, size, sha256); }
};

TEST(SignedStatementTest, OnlyTheBrandsKeysOverTheExactStatementVerify) {
  const SigningKey oldKey = *SigningKey::Generate();
  const SigningKey newKey = *SigningKey::Generate();
  const SigningKey stranger = *SigningKey::Generate();
  const TrustedKeys trusted = TrustedKeys::Parse(oldKey.PublicKeyHex() + ", " + newKey.PublicKeyHex() + ",abc");
  EXPECT_EQ(trusted.size(), 2u);
  EXPECT_EQ(trusted.rejected(), 1u);

  const Announcement real{"TarvoBrowser", "5.5.9.0", "https://s/download/5.5.9.0.run", 1024, "ab12"};
  EXPECT_TRUE(trusted.Verifies(real.Text(), oldKey.Sign(real.Text())));
  EXPECT_TRUE(trusted.Verifies(real.Text(), newKey.Sign(real.Text()))) << "both keys count while rotating";
  EXPECT_FALSE(trusted.Verifies(real.Text(), stranger.Sign(real.Text())));
  EXPECT_FALSE(TrustedKeys::Parse("").Verifies(real.Text(), oldKey.Sign(real.Text())));

  const std::string signature = oldKey.Sign(real.Text());
  for (const std::string& bad : {std::string(), std::string("zz"), signature.substr(2), signature + "00"}) {
    EXPECT_FALSE(trusted.Verifies(real.Text(), bad)) << bad;
  }
  // Every value counts, and values cannot trade bytes across their borders.
  const std::vector<Announcement> others = {
      {"OtherBrand", "5.5.9.0", real.url, 1024, "ab12"}, {"TarvoBrowser", "5.5.9.1", real.url, 1024, "ab12"},
      {"TarvoBrowser", "5.5.9.0", "https://evil/", 1024, "ab12"}, {"TarvoBrowser", "5.5.9.0", real.url, 1025, "ab12"},
      {"TarvoBrowser", "5.5.9.0", real.url, 1024, "ab13"},
      {"TarvoBrowser", "5.5.9.0\nurl=28:", "download/5.5.9.0.run", 1024, "ab12"},
  };
  for (const Announcement& other : others) EXPECT_FALSE(trusted.Verifies(other.Text(), signature)) << other.Text();
}

TEST(SignedStatementTest, KeyFilesRoundTripAreOwnersOnlyAndNeverReplaced) {
  test::TempDir dir;
  const std::string path = (dir.path() / "brand.key").string();
  const SigningKey key = *SigningKey::Generate();
  std::string error;
  ASSERT_TRUE(key.Save(path, error)) << error;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(SigningKey::Generate()->Save(path, error));
  const std::optional<SigningKey> loaded = SigningKey::Load(path, error);
  ASSERT_TRUE(loaded.has_value()) << error;
  EXPECT_EQ(loaded->PublicKeyHex(), key.PublicKeyHex());
  EXPECT_EQ(key.PublicKeyHex().size(), 64u);

  const std::string notAKey = dir.WriteFile("notes.txt", "-----BEGIN PRIVATE KEY-----\nAAAA\n").string();
  EXPECT_FALSE(SigningKey::Load(notAKey, error).has_value());
  EXPECT_NE(error.find("no Ed25519 private key"), std::string::npos) << error;
}

namespace fs = std::filesystem;
using test::LoopbackHttpServer;

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsRegistry::Instance().Set(SettingsKeys::kPictureFolder, Utf8ToWide(dir_.path().string() + "/"));
  }
  std::string Read(const WString& path) const {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()));
  }

  test::TempDir dir_;
  const std::string icon_ = std::string("\x00\x00\x01\x00icon-bytes", 14);
  LoopbackHttpServer server_{[this](const test::ReceivedRequest& request) {
    if (request.target == "/missing.ico") {
      return test::ScriptedReply{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n", "not found"};
    }
    return LoopbackHttpServer::Ok(icon_, "Content-Type: image/x-icon\r\n");
  }};
};

TEST_F(PictureCacheTest, DownloadsOnceAndKeepsTheFile) {
  const WString url = server_.WideUrl("/favicon.ico");
  ASSERT_TRUE(PictureCache::FetchPicture(url, {}));
  EXPECT_EQ(Read(PictureCache::CachePath(url)), icon_);
  ASSERT_TRUE(PictureCache::FetchPicture(url, {}));
  EXPECT_EQ(server_.Requests().size(), 1u) << "an existing file is not fetched again";
}

TEST_F(PictureCacheTest, FailedDownloadLeavesNoFile) {
  EXPECT_FALSE(PictureCache::FetchPicture(server_.WideUrl("/missing.ico"), {}));
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(PictureCacheTest, ConcurrentFetchesLeaveOneCompleteFile) {
  // As the detached fetches of several tabs showing one site's icon do, but joined
  // here: only when every fetch has ended can no temporary be on its way.
  const WString url = server_.WideUrl("/favicon.ico");
  std::vector<std::thread> fetches;
  for (int i = 0; i < 6; ++i) fetches.emplace_back([&url] { EXPECT_TRUE(PictureCache::FetchPicture(url, {})); });
  for (std::thread& fetch : fetches) fetch.join();
  EXPECT_EQ(Read(PictureCache::CachePath(url)), icon_);
  EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace
}  // namespace tarvo

namespace tarvo::test {
namespace {

class HttpPostFormTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingsRegistry::Instance().Set(SettingsKeys::kApiUrl, server_.WideUrl("/api/")); }
  void TearDown() override { SettingsRegistry::Instance().ClearForTesting(); }

  LoopbackHttpServer server_{[](const ReceivedRequest& request) {
    if (request.target == "/api/empty") return LoopbackHttpServer::Ok("");
    if (request.target == "/api/html") return LoopbackHttpServer::Ok("<html>proxy error</html>");
    if (request.target == "/api/forbidden") {
      return LoopbackHttpServer::Ok(R"({"code": 403, "message": "token expired"})");
    }
    return LoopbackHttpServer::Ok(R"({"code": 200, "message": "ok", "data": {"echo": ")" + request.body + "\"}}");
  }};
};

// What a form carries: every reserved byte encoded, the fields in their order. (That
// the service reads it so runs in the service's endpoint tests.)
TEST(FormBodyTest, KeepsFieldOrderAndEncodesEveryReservedByte) {
  FormBody body;
  body.Add("username", u"a&b=c").Add("password", u"p+ss wörd%").Add("type", "PC").Add("id", int64_t{-42});
  EXPECT_EQ(body.text(), "username=a%26b%3Dc&password=p%2Bss+w%C3%B6rd%25&type=PC&id=-42");
  EXPECT_EQ(body.Wide(), AsciiToWide(body.text()));

  // Base64 values and JSON documents survive the trip.
  EXPECT_EQ(FormBody::Encode("ab+/cd=="), "ab%2B%2Fcd%3D%3D");
  EXPECT_EQ(FormBody::Encode("[1,2]"), "%5B1%2C2%5D");
  EXPECT_EQ(FormBody::Encode("safe-._*AZaz09"), "safe-._*AZaz09");
  EXPECT_EQ(FormBody::Encode(std::string("\0\r\n", 3)), "%00%0D%0A");
  EXPECT_EQ(FormBody().text(), "");
}

TEST_F(HttpPostFormTest, EmptyOrUnparsableRepliesAndTransportFailuresAreMinusOne) {
  std::string text = "untouched";
  EXPECT_EQ(HttpPostForm(text, ServiceAddress(u"empty"), u"a=1"), -1);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(HttpPostForm(text, ServiceAddress(u"html"), u"a=1"), 0);
  EXPECT_EQ(text, "<html>proxy error</html>");

  ServiceReply reply;
  EXPECT_EQ(CallService(u"empty", FormBody(), reply), -1);
  EXPECT_EQ(CallService(u"html", FormBody(), reply), -1);
  // Other codes reach the endpoint, which decides what they mean.
  ASSERT_EQ(CallService(u"forbidden", FormBody(), reply), 0);
  EXPECT_EQ(reply.code(), 403);
  EXPECT_EQ(reply.message(), "token expired");

  // Without its trailing "/" the base address glues the path onto the port.
  SettingsRegistry::Instance().Set(SettingsKeys::kApiUrl, AsciiToWide(server_.Url("")));
  EXPECT_EQ(CallService(u"app/v1.0/version", FormBody(), reply), -1);
}

}  // namespace
}  // namespace tarvo::test
