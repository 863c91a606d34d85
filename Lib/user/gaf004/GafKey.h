#pragma once
// The key material of Gaf004 containers: the key routine, the two skip lengths
// and the offset-key table derived from the content key, the cipher, and the
// two owner tags that the game accepts. The container writer of the tests uses
// the same routines; containers made with other ones cannot be read.

#include "Platform/Win32Types.h"

// The owner tag of this edition and the tag every edition may read.
constexpr const char GAF_OWNER_TAG_EDITION[] = "HoshizueTrial";
constexpr const char GAF_OWNER_TAG_SHARED[] = "VelkCommon";

constexpr UINT GAF_KEY_MAX = 319;
// The part of a content name that a content key is made from.
constexpr UINT GAF_CONTENT_NAME_MAX = 259;

// A key of 64 to GAF_KEY_MAX bytes whose last byte is zero; returns its length.
// With a null buffer only the length is computed.
UINT MakeGafKey(LPCSTR text, BYTE* key);
// MakeGafKey of the name's last path component (after the last '\', else the
// last '/'), at most GAF_CONTENT_NAME_MAX characters, lower-cased.
UINT MakeContentKey(LPCSTR contentName, BYTE* key);

// The filler lengths before and after the header's offset table.
void GafSkipLengths(const BYTE* contentKey, UINT length, UINT* first, UINT* second);
// The 4 x count bytes that encipher the header's offset table.
void GafOffsetKeyTable(const BYTE* contentKey, UINT length, UINT count, BYTE* table);

// XORs byte i with key[(offset + i) mod (keyLength - 1)], where offset is the
// container offset of the first byte; the key needs at least 2 bytes.
void GafXor(BYTE* bytes, size_t count, ULONGLONG offset, const BYTE* key, size_t keyLength);
