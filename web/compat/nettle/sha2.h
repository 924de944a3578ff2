/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The part of Nettle's <nettle/sha2.h> the game uses (SHA-256), for the web
   build, which has no Nettle: src/program/digests.cpp compiles unchanged
   over it. The digests come from the C library's own SHA-256 (nettle_sha256.c),
   in the page's module, so they never depend on the browser's Web Crypto,
   which a page served over plain http to another machine does not have. */
#ifndef TMZ_WEB_NETTLE_SHA2_H
#define TMZ_WEB_NETTLE_SHA2_H
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SHA256_DIGEST_SIZE 32

struct sha256_ctx {
  uint64_t length; /* bytes so far */
  uint32_t state[8];
  uint8_t block[64];
};

void sha256_init(struct sha256_ctx *ctx);
void sha256_update(struct sha256_ctx *ctx, size_t length, const uint8_t *data);
/* Writes the first `length` bytes of the digest and starts the context afresh. */
void sha256_digest(struct sha256_ctx *ctx, size_t length, uint8_t *digest);

#ifdef __cplusplus
}
#endif
#endif
