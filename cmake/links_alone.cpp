// SPDX-License-Identifier: GPL-3.0-or-later
// The whole of one layer's library is linked into this program with only
// the layers below it, so that a call into any other layer fails to link.
int main() { return 0; }
