// The brand's signatures: only the brand's keys, over exactly the stated values, pass;
// a key list rotates; key files round-trip and are never overwritten. (That the
// mirror map's text ignores the order of its entries is checked by its fuzz target.)
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "net/signing_key.h"
#include "net/statement_text.h"
#include "net/trusted_keys.h"
#include "support/temp_dir.h"

namespace tarvo {
namespace {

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

}  // namespace
}  // namespace tarvo
