/*
 * Checks that a token verifies only with the secret and purpose it was issued under, with its text
 * unchanged and its expiry not yet past, and that the hash and random helpers give the expected
 * forms.
 */
#include "server/TokenSigner.h"

#include <gtest/gtest.h>

using turfswap::server::TokenSigner;

TEST(TokenSigner, AcceptsOnlyUntamperedUnexpiredTokensOfTheirPurpose) {
    TokenSigner signer("secret-one-secret-one-secret-one-1");
    TokenSigner other("secret-two-secret-two-secret-two-2");
    std::string token = signer.Issue("room", "ABC123", 1000);
    EXPECT_EQ(signer.Verify("room", token, 999), "ABC123");
    // The expiry itself still counts as valid; 1001 is the first time refused.
    EXPECT_EQ(signer.Verify("room", token, 1000), "ABC123");
    EXPECT_FALSE(signer.Verify("room", token, 1001)) << "expired";
    EXPECT_FALSE(signer.Verify("session", token, 0)) << "other purpose";
    EXPECT_FALSE(other.Verify("room", token, 0)) << "other secret";

    std::string forged = token;
    // Same length and shape, so the signature has to catch the change.
    forged.replace(forged.find("ABC123"), 6, "ABC124");
    EXPECT_FALSE(signer.Verify("room", forged, 0)) << "changed player";
    std::string longer = token;
    longer.replace(longer.find(".1000."), 6, ".9000.");
    // Time 0 lies before both expiries, so the refusal cannot come from lateness.
    EXPECT_FALSE(signer.Verify("room", longer, 0)) << "changed expiry";
    for (const char* junk : {"", ".", "room..", "room.x.1.", "nodots"})
        EXPECT_FALSE(signer.Verify("room", junk, 0));
}

TEST(TokenSigner, HashesAndRandomIds) {
    EXPECT_EQ(TokenSigner::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string a = TokenSigner::RandomHex(8), b = TokenSigner::RandomHex(8);
    // Eight random bytes make sixteen hex digits.
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
}
