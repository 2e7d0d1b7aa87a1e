// SPDX-License-Identifier: GPL-3.0-or-later
// .ini objects: sections in brackets, items "key = value", kept in the order they were put,
// section and key names matched without regard to letter case and surrounding blanks.
#pragma once

struct IniObject;
using IniText = IniObject*;

// automaticSorting is accepted for completeness; items always keep their insertion order.
IniText Ini_New(int automaticSorting);
void Ini_Dispose(IniText ini);
// 0 on success, negative on failure.
int Ini_PutInt(IniText ini, const char* section, const char* key, int value);
int Ini_PutString(IniText ini, const char* section, const char* key, const char* value);
// 1 when found and read as an integer (the whole 32-bit value), 0 when missing or not an
// integer, negative on error.
int Ini_GetInt(IniText ini, const char* section, const char* key, int* value);
// Replaces the file at path atomically: a reader sees the old file or the new one, never a
// part. 0 on success, negative on failure.
int Ini_WriteToFile(IniText ini, const char* path);
// Reads path into the object, adding to what it holds. 0 on success, negative on failure
// (a missing file included).
int Ini_ReadFromFile(IniText ini, const char* path);
