/*
 * Keeps the registry paths together; the last three repeat the first as their prefix and must
 * change along with it.
 */
#pragma once

// The program's keys below HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kProductKey[] = L"SOFTWARE\\QuentorEraser";
inline constexpr wchar_t kOptionsKey[] = L"SOFTWARE\\QuentorEraser\\Options";
inline constexpr wchar_t kStatisticsKey[] = L"SOFTWARE\\QuentorEraser\\Statistics";
inline constexpr wchar_t kInternationalizationKey[] =
    L"SOFTWARE\\QuentorEraser\\Internationalization";
