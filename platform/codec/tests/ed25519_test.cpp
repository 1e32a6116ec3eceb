// Ed25519: the published test vector (RFC 8032, test 1) signs and verifies as published, and a
// signature is refused for any other message, key or length.
#include "platform/codec/ed25519.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codec/hex.h"

namespace ashen::codec {
namespace {

Ed25519Key KeyFromHex(const std::string& hex) {
  Ed25519Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return key;
}

TEST(Ed25519Test, TheRfcVectorSignsAndVerifiesAsPublished) {
  const Ed25519Key privateKey = KeyFromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  const Ed25519Key publicKey = KeyFromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  EXPECT_EQ(Ed25519PublicKeyOf(privateKey), publicKey);
  const auto signature = SignEd25519(privateKey, {});
  ASSERT_TRUE(signature);
  EXPECT_EQ(ToHex(ByteView(signature->data(), signature->size())),
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595"
            "bbe24655141438e7a100b");
  EXPECT_TRUE(VerifyEd25519(publicKey, {}, ByteView(signature->data(), signature->size())));
}

TEST(Ed25519Test, ASignatureHoldsOnlyForItsMessageAndKey) {
  const auto pair = GenerateEd25519KeyPair();
  const auto other = GenerateEd25519KeyPair();
  ASSERT_TRUE(pair && other);
  const std::string message = "version_list.1.3";
  const auto signature = SignEd25519(pair->privateKey, AsBytes(message));
  ASSERT_TRUE(signature);
  const ByteView whole(signature->data(), signature->size());
  EXPECT_TRUE(VerifyEd25519(pair->publicKey, AsBytes(message), whole));
  EXPECT_FALSE(VerifyEd25519(pair->publicKey, AsBytes(std::string("version_list.1.2")), whole));
  EXPECT_FALSE(VerifyEd25519(other->publicKey, AsBytes(message), whole));
  EXPECT_FALSE(VerifyEd25519(pair->publicKey, AsBytes(message), whole.first(63)));
  Ed25519Signature flipped = *signature;
  flipped[10] ^= 1;
  EXPECT_FALSE(VerifyEd25519(pair->publicKey, AsBytes(message), ByteView(flipped.data(), flipped.size())));
}

}  // namespace
}  // namespace ashen::codec
