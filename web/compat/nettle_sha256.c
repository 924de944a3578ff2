/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Nettle's SHA-256 calls (nettle/sha2.h) over the SHA-256 of the web
   build's C library: musl's public-domain implementation, in the sources
   emscripten builds its C library from (its crypt(3) keeps it to itself,
   so the file is compiled here again, its own names set aside). */
#include "nettle/sha2.h"

#include <string.h>

#define sha256_init musl_sha256_init
#define sha256_update musl_sha256_update
#define sha256_sum musl_sha256_sum
#define __crypt_sha256 tmz_unused_crypt_sha256
#include "crypt_sha256.c"
#undef sha256_init
#undef sha256_update
#undef sha256_sum

_Static_assert(sizeof(struct sha256_ctx) == sizeof(struct sha256), "the contexts have one layout");

void sha256_init(struct sha256_ctx *ctx) { musl_sha256_init((struct sha256 *)ctx); }

void sha256_update(struct sha256_ctx *ctx, size_t length, const uint8_t *data) {
  musl_sha256_update((struct sha256 *)ctx, data, length);
}

void sha256_digest(struct sha256_ctx *ctx, size_t length, uint8_t *digest) {
  uint8_t whole[SHA256_DIGEST_SIZE];
  musl_sha256_sum((struct sha256 *)ctx, whole);
  memcpy(digest, whole, length < sizeof whole ? length : sizeof whole);
  musl_sha256_init((struct sha256 *)ctx);
}
