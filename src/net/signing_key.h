#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/evp_key_handle.h"

namespace tarvo {

// The brand's Ed25519 private key, with which the service signs what the browser must
// be able to trust whatever the network did to it (the version announcement, the
// mirror map). Stored as a PKCS#8 PEM file ("-----BEGIN PRIVATE KEY-----"), the form
// `openssl genpkey -algorithm ed25519` writes too.
//
// Move-only value; Sign may be called from several threads at once (each call makes
// its own signing context).
class SigningKey {
 public:
  // A fresh key pair; nothing when the system's random source or OpenSSL fails.
  static std::optional<SigningKey> Generate();
  // Reads a PEM private key; nothing, with `error` saying why, when the file cannot
  // be read or holds no Ed25519 private key.
  static std::optional<SigningKey> Load(const std::string& path, std::string& error);

  // Writes the private key as PEM to a new file readable by its owner only; never
  // replaces an existing file. False, with `error`, on failure.
  bool Save(const std::string& path, std::string& error) const;

  // The 64-byte signature of `message` as 128 hexadecimal digits ("" on failure).
  std::string Sign(std::string_view message) const;
  // The 32-byte public key as 64 hexadecimal digits: what browsers are built with.
  std::string PublicKeyHex() const;

 private:
  explicit SigningKey(EvpKeyHandle key) : key_(std::move(key)) {}

  EvpKeyHandle key_;
};

}  // namespace tarvo
