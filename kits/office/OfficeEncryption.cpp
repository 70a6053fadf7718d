/*
 * Encrypts a zipped OOXML package under a password and stores it as an OLE compound file. A random
 * secret key encrypts the package with AES-256-CBC in 4096-byte segments. A key spun from the
 * password with SHA-512 encrypts that secret key and a verifier. An HMAC-SHA-512 over the
 * encrypted stream is stored encrypted under the secret key. The results are described in the XML
 * of the EncryptionInfo stream and written with libgsf, together with the data-space streams and
 * the EncryptedPackage stream; failures inside encryptOfficePackage are caught and returned as a
 * message.
 */
#include "kits/office/OfficeEncryption.h"

#include "kits/office/SecureRandom.h"

#include <gsf/gsf.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace trev {
namespace {

// Round count used by spunHash; it is also written into the XML, so a reader repeats the same
// number of rounds.
constexpr int kSpinCount = 100000;
// Sizes in bytes: 32 for AES-256 keys, 16 for the AES block and IV length, 64 for one SHA-512
// digest, and 4096 for each encrypted segment of the package.
constexpr size_t kKeyBytes = 32, kSaltBytes = 16, kHashBytes = 64, kBlock = 16, kSegment = 4096;

// Block keys that tell the derived keys apart.
const std::string kVerifierInputBlock("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79", 8);
const std::string kVerifierHashBlock("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e", 8);
const std::string kKeyValueBlock("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6", 8);
const std::string kHmacKeyBlock("\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6", 8);
// The two HMAC block keys go through ivFor with keySalt and give IVs, while the first three go
// through derivedKey and give keys.
const std::string kHmacValueBlock("\xa0\x67\x7f\x02\xb2\x2c\x84\x33", 8);

// Returns the raw 64-byte digest and throws on failure, so the catch in encryptOfficePackage turns
// the failure into a message.
std::string sha512(const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!EVP_Digest(data.data(), data.size(), md, &len, EVP_sha512(), nullptr))
    throw std::runtime_error("SHA-512 failed");
  return std::string(reinterpret_cast<char*>(md), len);
}

// Writes the least significant byte first: 0x01020304 becomes 04 03 02 01.
std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

std::string le16(uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }

// AES-256-CBC without padding; data is a whole number of blocks.
std::string aes(const std::string& key, const std::string& iv, const std::string& data) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // The buffer has room for one extra block, since EVP may write up to a block more than its
  // input; with padding off, the final size equals the input size.
  std::string out(data.size() + kBlock, '\0');
  int len = 0, fin = 0;
  // Each step runs only if the previous one succeeded. With padding disabled, input that is not a
  // whole number of blocks makes the final step fail, which sets ok to false and leads to a throw.
  bool ok = ctx &&
            EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                               reinterpret_cast<const unsigned char*>(iv.data())) &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) &&
            EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                              reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) &&
            EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin);
  // The context is freed before the throw, so a failed call does not leak it.
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("AES failed");
  out.resize(static_cast<size_t>(len + fin));
  return out;
}

std::string padToBlock(std::string s) {
  // Appends zero bytes up to the next multiple of 16: 1810 bytes become 1824, while 64 or 4096
  // bytes stay as they are.
  if (s.size() % kBlock) s.append(kBlock - s.size() % kBlock, '\0');
  return s;
}

// The password hash after the spins; each block key then gives one key.
std::string spunHash(const std::string& salt, const std::string& password) {
  std::string h = sha512(salt + utf16le(password));
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The buffer holds four bytes of round number, then the 64-byte hash. Each digest is written
  // back over the hash part, so every round hashes the round number followed by the previous
  // result, with no new allocations.
  unsigned char buf[4 + kHashBytes];
  std::copy(h.begin(), h.end(), buf + 4);
  for (uint32_t i = 0; i < static_cast<uint32_t>(kSpinCount); ++i) {
    // The round number is little-endian and runs from 0 to kSpinCount - 1.
    for (int k = 0; k < 4; ++k) buf[k] = (i >> (8 * k)) & 0xff;
    unsigned int len = 0;
    EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr);
    EVP_DigestUpdate(ctx, buf, sizeof buf);
    EVP_DigestFinal_ex(ctx, buf + 4, &len);
  }
  EVP_MD_CTX_free(ctx);
  std::string out(reinterpret_cast<char*>(buf + 4), kHashBytes);
  // The buffer still holds the final hash, so it is cleared here; from now on the returned copy is
  // the only one left.
  OPENSSL_cleanse(buf, sizeof buf);
  wipe(h);
  return out;
}

// Takes the first 32 bytes of SHA-512 over the spun hash followed by a block key, which gives an
// AES-256 key.
std::string derivedKey(const std::string& hash, const std::string& block) {
  return sha512(hash + block).substr(0, kKeyBytes);
}

// Takes the first 16 bytes of SHA-512 over the salt followed by a block key, which gives an IV;
// each segment passes its index as le32.
std::string ivFor(const std::string& salt, const std::string& block) { return sha512(salt + block).substr(0, kBlock); }

// Length-prefixed UTF-16 text padded to four bytes.
std::string lpText(const std::string& ascii) {
  // The length prefix counts UTF-16 bytes, then the result is padded to a multiple of 4. For
  // example, 25 ASCII characters give 50 bytes, 54 with the prefix, and 56 after padding.
  std::string s = utf16le(ascii);
  std::string out = le32(static_cast<uint32_t>(s.size())) + s;
  if (out.size() % 4) out.append(4 - out.size() % 4, '\0');
  return out;
}

std::string version11() { return le16(1) + le16(0); }

struct Stream {
  std::vector<std::string> path;  // storages, then the stream's name
  std::string data;
};

// The data-space streams that declare EncryptedPackage as encrypted.
std::vector<Stream> dataSpaces() {
  // The literal is split so that the \x06 escape ends there. Written together, the following D
  // would be read as one more hex digit of the escape.
  const std::string ds =
      "\x06"
      "DataSpaces";
  std::string version = lpText("Microsoft.Container.DataSpaces") + version11() + version11() + version11();
  std::string entry = le32(1) + le32(0) + lpText("EncryptedPackage") + lpText("StrongEncryptionDataSpace");
  // The entry's length field counts its own four bytes as well as the entry.
  std::string map = le32(8) + le32(1) + le32(static_cast<uint32_t>(entry.size() + 4)) + entry;
  std::string info = le32(8) + le32(1) + lpText("StrongEncryptionTransform");
  std::string id = lpText("{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}");
  std::string primary = le32(static_cast<uint32_t>(8 + id.size())) + le32(1) + id +
                        lpText("Microsoft.Container.EncryptionTransform") + version11() + version11() + version11() +
                        le32(0) + le32(0) + le32(0) + le32(4);
  // writeCompoundFile closes a storage as soon as a stream leaves it, so streams in one storage
  // must be listed next to each other, as they are here.
  return {{{ds, "Version"}, version},
          {{ds, "DataSpaceMap"}, map},
          {{ds, "DataSpaceInfo", "StrongEncryptionDataSpace"}, info},
          {{ds, "TransformInfo", "StrongEncryptionTransform",
            "\x06"
            "Primary"},
           primary}};
}

// Writes the streams as a compound file; storages are made as the paths need them.
std::string writeCompoundFile(const std::string& path, const std::vector<Stream>& streams) {
  // libgsf is initialized once per process, even when several threads call this function.
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
  GError* err = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &err);
  // When there is a GError, its message is copied into the result before the error is freed.
  if (!sink) {
    std::string why = err ? err->message : "cannot open";
    if (err) g_error_free(err);
    return "Cannot write " + path + ": " + why;
  }
  GsfOutfile* root = gsf_outfile_msole_new(sink);
  bool ok = true;
  // Open storages, innermost last; a stream's storages are reused when the next stream shares them.
  std::vector<std::pair<std::string, GsfOutfile*>> open;
  // Closes and releases the innermost storages until only depth of them remain; any failed close
  // marks the whole write as failed.
  auto closeDownTo = [&](size_t depth) {
    while (open.size() > depth) {
      ok &= gsf_output_close(GSF_OUTPUT(open.back().second)) != 0;
      g_object_unref(open.back().second);
      open.pop_back();
    }
  };
  for (const Stream& s : streams) {
    size_t depth = 0;
    while (depth < open.size() && depth + 1 < s.path.size() && open[depth].first == s.path[depth]) ++depth;
    closeDownTo(depth);
    // Opens the storages that are still missing, each inside the previous one or the root. TRUE
    // asks libgsf for a storage; FALSE, used below, asks for a stream.
    for (size_t i = depth; i + 1 < s.path.size(); ++i) {
      GsfOutfile* parent = open.empty() ? root : open.back().second;
      open.emplace_back(s.path[i], GSF_OUTFILE(gsf_outfile_new_child(parent, s.path[i].c_str(), TRUE)));
    }
    GsfOutfile* parent = open.empty() ? root : open.back().second;
    GsfOutput* child = gsf_outfile_new_child(parent, s.path.back().c_str(), FALSE);
    ok &= gsf_output_write(child, s.data.size(), reinterpret_cast<const guint8*>(s.data.data())) != 0;
    ok &= gsf_output_close(child) != 0;
    g_object_unref(child);
  }
  // Every storage is closed before the root, and closing the root finishes the compound file.
  closeDownTo(0);
  ok &= gsf_output_close(GSF_OUTPUT(root)) != 0;
  g_object_unref(root);
  g_object_unref(sink);  // closed with the root
  return ok ? std::string() : "Cannot write " + path;
}

}  // namespace

// Decodes UTF-8 by its lead byte and writes UTF-16LE. Code points above 0xFFFF become a surrogate
// pair: U+1F600 gives 0xF600 after the subtraction, and so 0xD83D and 0xDE00.
std::string utf16le(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    uint32_t cp;
    int n;
    if (c < 0x80)
      cp = c, n = 1;
    else if ((c >> 5) == 6)
      cp = c & 0x1f, n = 2;
    else if ((c >> 4) == 14)
      cp = c & 0x0f, n = 3;
    else
      cp = c & 0x07, n = 4;
    // Each continuation byte adds six bits; the bound stops the loop at the end of the text.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
      cp = cp << 6 | (utf8[i + static_cast<size_t>(k)] & 0x3f);
    i += static_cast<size_t>(n);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += le16(static_cast<uint16_t>(0xd800 + (cp >> 10)));
      out += le16(static_cast<uint16_t>(0xdc00 + (cp & 0x3ff)));
    } else {
      out += le16(static_cast<uint16_t>(cp));
    }
  }
  return out;
}

std::string base64(const std::string& data) {
  // Reserves four characters per started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock writes. For example, 16 bytes need 25 places and yield 24 characters.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string encryptOfficePackage(const std::string& package, const std::string& password, const std::string& outPath) {
  try {
    std::string keySalt = secureRandomBytes(kSaltBytes);       // keyData: IVs of the package
    std::string passwordSalt = secureRandomBytes(kSaltBytes);  // the password's key encryptor
    std::string secretKey = secureRandomBytes(kKeyBytes);
    std::string verifier = secureRandomBytes(kSaltBytes);

    // Every password-dependent value comes from this one hash, which is wiped as soon as the three
    // encryptions below are done.
    std::string hash = spunHash(passwordSalt, password);
    // The random verifier and its SHA-512 are encrypted under separate derived keys, both with
    // passwordSalt as the IV, so a reader can check a password before decrypting the package.
    std::string verifierInput = aes(derivedKey(hash, kVerifierInputBlock), passwordSalt, verifier);
    std::string verifierHash = aes(derivedKey(hash, kVerifierHashBlock), passwordSalt, padToBlock(sha512(verifier)));
    std::string keyValue = aes(derivedKey(hash, kKeyValueBlock), passwordSalt, secretKey);
    wipe(hash);

    // The package: its length, then each 4096-byte segment with an IV of its own.
    std::string encrypted = le32(static_cast<uint32_t>(package.size())) +
                            le32(static_cast<uint32_t>(static_cast<uint64_t>(package.size()) >> 32));
    // Reserves room for the 8-byte header, the package, and at most 15 padding bytes in the last
    // segment.
    encrypted.reserve(8 + package.size() + kBlock);
    // Segment i is padded to whole blocks and encrypted with its own IV: a 10000-byte package
    // gives segments of 4096, 4096 and 1808 bytes. An empty package leaves only the 8-byte length.
    for (size_t off = 0, i = 0; off < package.size(); off += kSegment, ++i) {
      std::string segment = padToBlock(package.substr(off, kSegment));
      encrypted += aes(secretKey, ivFor(keySalt, le32(static_cast<uint32_t>(i))), segment);
    }

    // The HMAC covers the whole EncryptedPackage stream, length header included, under a fresh
    // random 64-byte key.
    std::string hmacKey = secureRandomBytes(kHashBytes);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLen = 0;
    if (!HMAC(EVP_sha512(), hmacKey.data(), static_cast<int>(hmacKey.size()),
              reinterpret_cast<const unsigned char*>(encrypted.data()), encrypted.size(), mac, &macLen))
      throw std::runtime_error("HMAC failed");
    // The HMAC key and the HMAC value are 64 bytes each, which is whole blocks, so aes needs no
    // padding.
    std::string encryptedHmacKey = aes(secretKey, ivFor(keySalt, kHmacKeyBlock), hmacKey);
    std::string encryptedHmacValue =
        aes(secretKey, ivFor(keySalt, kHmacValueBlock), std::string(reinterpret_cast<char*>(mac), macLen));
    wipe(secretKey);

    // The string ends inside the saltValue attribute: each use appends a base64 salt and closes
    // the quote. keyData and the password encryptor share it.
    const std::string params = R"( saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" )"
                               R"(cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue=")";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
        "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
        "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
        "<keyData" +
        params + base64(keySalt) +
        "\"/>"
        "<dataIntegrity encryptedHmacKey=\"" +
        base64(encryptedHmacKey) + "\" encryptedHmacValue=\"" + base64(encryptedHmacValue) +
        "\"/>"
        "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<p:encryptedKey spinCount=\"" +
        std::to_string(kSpinCount) + "\"" + params + base64(passwordSalt) + "\" encryptedVerifierHashInput=\"" +
        base64(verifierInput) + "\" encryptedVerifierHashValue=\"" + base64(verifierHash) + "\" encryptedKeyValue=\"" +
        base64(keyValue) +
        "\"/>"
        "</keyEncryptor></keyEncryptors></encryption>";
    // Version 4.4 (agile) and the flags that say so.
    std::string info = le16(4) + le16(4) + le32(0x40) + xml;

    // The data-space streams come first, then the two root streams, so writeCompoundFile has
    // closed the data-space storages before it writes at the root.
    std::vector<Stream> streams = dataSpaces();
    streams.push_back({{"EncryptionInfo"}, info});
    streams.push_back({{"EncryptedPackage"}, std::move(encrypted)});
    return writeCompoundFile(outPath, streams);
  } catch (const std::exception& e) {
    return std::string("Cannot encrypt the file: ") + e.what();
  }
}

// Reads the whole package into memory before encrypting it; an unreadable file returns a message
// before outPath is touched.
std::string encryptOfficeFile(const std::string& packagePath, const std::string& password, const std::string& outPath) {
  std::ifstream in(packagePath, std::ios::binary);
  if (!in) return "Cannot read " + packagePath;
  std::ostringstream buf;
  buf << in.rdbuf();
  return encryptOfficePackage(buf.str(), password, outPath);
}

}  // namespace trev
