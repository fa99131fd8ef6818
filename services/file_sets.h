#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/cstring.h"

class CProgressReporter;
class CStatsSinkBase;

// A file set: the folders of a "|"-separated folder list (missing ones are
// skipped), the files in each that match the "|"-separated masks (with
// `use_masks` on, the vector's masks stand in for each of them), less the
// files whose names the exclusions give exactly. The count and byte total are
// added to, never reset.

// Counts the set and adds up its sizes. False, with nothing counted, when a
// mask matches nothing in a folder; false too when a file cannot be opened.
bool CountFiles(const CString& folders, const std::vector<CString>& exclusions,
                const std::vector<CString>& masks, const CString& mask_list, bool use_masks,
                int32_t* count, uint64_t* bytes);

// As CountFiles through each folder's whole tree, links left out.
bool CountFilesRecursive(const CString& folders, const std::vector<CString>& exclusions,
                         const std::vector<CString>& masks, const CString& mask_list,
                         bool use_masks, int32_t* count, uint64_t* bytes,
                         CProgressReporter* reporter);

// Erases the set (each file once) through EraseFileList. False when a file
// stays (scheduled for the next restart included), a folder cannot be listed
// or the erase was cancelled.
bool EraseFiles(const CString& folders, bool* restart, const std::vector<CString>& exclusions,
                const std::vector<CString>& masks, const CString& mask_list, bool use_masks,
                bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                CProgressReporter* reporter, CStatsSinkBase* sink);

// As EraseFiles through each folder's whole tree; every subfolder that ends up
// empty is removed and reported to the sink as one item of 0 bytes, and so is
// a link met where the system can remove it as itself (never what it points
// to). A subfolder that no longer leads where the walk found it, or a folder
// that could not be listed whole, is left and told to the sink as one item
// that stayed. The listed folders themselves stay.
bool EraseFilesRecursive(const CString& folders, bool* restart,
                         const std::vector<CString>& exclusions, const std::vector<CString>& masks,
                         const CString& mask_list, bool use_masks, bool overwrite, int pattern,
                         const SYSTEMTIME* time_filter, CProgressReporter* reporter,
                         CStatsSinkBase* sink);

// As EraseFilesRecursive on one folder in a place other users can write: the
// folder must stand at its own name in its parent. One that is a link, or
// has become one, is left alone and fails the erase.
bool EraseFilesRecursiveWithoutLinks(const CString& folder, const CString& mask_list,
                                     bool overwrite, int pattern, CProgressReporter* reporter,
                                     CStatsSinkBase* sink);
