// Links and hard links among the files an erase is given: what they point to,
// and the data of a file's other names, are never written or deleted.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>

#include "framework/scoped_handle.h"
#include "services/file_erase.h"
#include "services/file_overwrite.h"
#include "services/file_sets.h"
#include "services/name_delete.h"
#include "services/overwrite_pass.h"
#include "tests/services/file_tree.h"
#include "tests/services/recording_sink.h"
#include "tests/support/outside_tree.h"
#include "tests/support/pending_renames.h"
#include "tests/support/unix_link.h"

namespace {

using Names = std::vector<std::wstring>;

class FileLinksTest : public testing::Test {
 protected:
  struct HeldErase {
    uint64_t result;
    std::string seen;  // the file's bytes afterwards, read through the holder
    bool gone;
  };

  // Erases a plain file of 10 bytes as a listing that calls it a reparse
  // point with this tag would hand it over, while a handle that shares
  // everything holds it to read back what the erase left in it.
  HeldErase EraseListedReparsePoint(DWORD tag, bool overwrite) {
    tree_.Make({L"erase\\"});
    std::wstring path = tree_.Path(L"erase\\held.dat").str();
    EXPECT_TRUE(WriteFileBytes(path, std::string(10, 'a')));
    ScopedHandle holder(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(holder.IsValid());
    ListedFile file{path.c_str(), 10, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, tag};
    HeldErase erase{EraseListedFile(file, overwrite, kPatternOnes, nullptr, nullptr),
                    std::string(10, '\0'), false};
    DWORD read = 0;
    ReadFile(holder.Get(), erase.seen.data(), 10, &read, nullptr);
    erase.seen.resize(read);
    holder.Reset();
    erase.gone = !NameExists(path);
    return erase;
  }

  FileTree tree_;
  OutsideTree outside_;
  PendingDeletes pending_{tree_.Path().str()};
};

// A file link is never written or deleted through, and nothing is left for
// the restart; when the erase says it erased the link, the link is gone.
TEST_F(FileLinksTest, AFileLinkIsNeverWrittenOrDeletedThrough) {
  tree_.Make({L"erase\\"});
  std::wstring link = tree_.Path(L"erase\\link.txt").str();
  for (const std::wstring& target : {outside_.file(), outside_.read_only()}) {
    UnixLink made(link, target);
    ASSERT_TRUE(made.made());
    const struct {
      bool overwrite;
      bool listed;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
      ListedFile file{link.c_str(), 0, GetFileAttributesW(link.c_str())};
      uint64_t erased =
          c.listed ? EraseListedFile(file, c.overwrite, kPatternRandom, nullptr, nullptr)
                   : EraseFile(link.c_str(), c.overwrite, kPatternRandom, nullptr, nullptr);
      EXPECT_TRUE(outside_.Intact()) << target << c.overwrite << c.listed;
      EXPECT_NE(erased, kEraseScheduled);
      EXPECT_EQ(erased != 0, !NameExists(link));
    }
  }
  EXPECT_TRUE(pending_.Paths().empty());
}

// A deduplicated file or a cloud placeholder is a reparse point that holds
// the file's own data: it is overwritten, deleted and counted with its size.
TEST_F(FileLinksTest, AReparsePointThatIsNoLinkIsErasedAsAFile) {
  for (DWORD tag : {DWORD{IO_REPARSE_TAG_DEDUP}, DWORD{IO_REPARSE_TAG_CLOUD_6}}) {
    HeldErase erase = EraseListedReparsePoint(tag, true);
    EXPECT_EQ(erase.result, 11u) << tag;
    EXPECT_EQ(erase.seen, std::string(10, '\xFF')) << tag;
    EXPECT_TRUE(erase.gone) << tag;
  }
}

// A listed symbolic link or mount point, and a reparse point whose tag is
// unknown, is removed as itself, never written, and counts no bytes.
TEST_F(FileLinksTest, AListedLinkIsRemovedAsItselfUnwritten) {
  for (DWORD tag : {DWORD{IO_REPARSE_TAG_SYMLINK}, DWORD{IO_REPARSE_TAG_MOUNT_POINT}, DWORD{0}}) {
    for (bool overwrite : {true, false}) {
      HeldErase erase = EraseListedReparsePoint(tag, overwrite);
      EXPECT_EQ(erase.result, 1u) << tag << overwrite;
      EXPECT_EQ(erase.seen, std::string(10, 'a')) << tag << overwrite;
      EXPECT_TRUE(erase.gone) << tag << overwrite;
    }
  }
}

// Nothing can be deleted while the target of a file link is held without
// sharing; the link is still never put on the restart list, where the system
// would delete through it.
TEST_F(FileLinksTest, ALinkWhoseTargetIsHeldIsNeverScheduled) {
  tree_.Make({L"erase\\"});
  std::wstring link = tree_.Path(L"erase\\link.txt").str();
  UnixLink made(link, outside_.file());
  ASSERT_TRUE(made.made());
  ScopedHandle holder(
      CreateFileW(outside_.file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder.IsValid());
  for (bool overwrite : {false, true}) {
    EXPECT_EQ(EraseFile(link.c_str(), overwrite, kPatternRandom, nullptr, nullptr), 0u)
        << overwrite;
  }
  holder.Reset();
  EXPECT_TRUE(pending_.Paths().empty());
  EXPECT_TRUE(outside_.Intact());
}

// The services below the erase refuse a link as well.
TEST_F(FileLinksTest, OverwriteAndNameDeletionRefuseAFileLink) {
  tree_.Make({L"erase\\"});
  std::wstring link = tree_.Path(L"erase\\link.txt").str();
  UnixLink made(link, outside_.file());
  ASSERT_TRUE(made.made());
  EXPECT_EQ(OverwriteFileInPlace(link.c_str(), kPatternOnes, nullptr).status,
            OverwriteStatus::kLink);
  bool ran = false;
  bool deleted = false;
  OverwriteOutcome outcome = OverwriteThenDeleteFile(
      link.c_str(), kPatternOnes, [&ran] { return ran = true; }, &deleted);
  EXPECT_EQ(outcome.status, OverwriteStatus::kLink);
  EXPECT_FALSE(ran || deleted);
  EXPECT_EQ(DeleteFileName(link.c_str()).status, NameDeleteStatus::kLink);
  EXPECT_TRUE(outside_.Intact());
}

// A file with another name keeps that name's bytes: it is deleted by this
// name alone, never written.
TEST_F(FileLinksTest, AHardLinkedFileKeepsItsOtherNamesData) {
  tree_.Make({L"erase\\", L"other\\"});
  const std::string precious = "the other name's data";
  std::wstring name = tree_.Path(L"erase\\name.dat").str();
  std::wstring other = tree_.Path(L"other\\other.dat").str();
  auto link = [&] {
    ASSERT_TRUE(WriteFileBytes(other, precious));
    ASSERT_TRUE(CreateHardLinkW(name.c_str(), other.c_str(), nullptr));
  };
  const std::function<void()> erasures[] = {
      [&] {
        EXPECT_EQ(EraseFile(name.c_str(), true, kPatternRandom, nullptr, nullptr),
                  precious.size() + 1);
      },
      [&] {
        EXPECT_EQ(OverwriteFileInPlace(name.c_str(), kPatternRandom, nullptr).status,
                  OverwriteStatus::kOtherNames);
        EXPECT_EQ(ReadFileBytes(name), precious);
        DeleteFileW(name.c_str());
      },
      [&] {
        bool ran = false, deleted = false;
        OverwriteThenDeleteFile(
            name.c_str(), kPatternOnes, [&ran] { return ran = true; }, &deleted);
        EXPECT_TRUE(ran && deleted);
      },
      [&] {
        EXPECT_TRUE(EraseFiles(tree_.Path(L"erase"), nullptr, {}, {}, L"*", false, true,
                               kPatternOnes, nullptr, nullptr, nullptr));
      },
  };
  for (const auto& erase : erasures) {
    link();
    erase();
    EXPECT_FALSE(NameExists(name));
    EXPECT_EQ(ReadFileBytes(other), precious);
    DeleteFileW(other.c_str());
  }
}

// A tree with a file link, a link to an empty folder and one to a folder that
// holds a file: everything outside stays byte for byte, no link's target is
// removed or counted, and what the sink counts is what went.
TEST_F(FileLinksTest, LinksInATreeLeaveWhatTheyPointToAsItWas) {
  for (bool overwrite : {false, true}) {
    tree_.Make({L"erase\\a.txt", L"erase\\sub\\b.txt"});
    UnixLink file_link(tree_.Path(L"erase\\file.txt").str(), outside_.file());
    UnixLink empty_link(tree_.Path(L"erase\\empty").str(), outside_.empty());
    UnixLink full_link(tree_.Path(L"erase\\sub\\full").str(), outside_.full());
    ASSERT_TRUE(file_link.made() && empty_link.made() && full_link.made());
    const size_t before = tree_.Left().size();
    RecordingSink sink;
    bool restart = false;
    bool erased = EraseFilesRecursive(tree_.Path(L"erase"), &restart, {}, {}, L"*", false,
                                      overwrite, kPatternRandom, nullptr, nullptr, &sink);
    EXPECT_TRUE(outside_.Intact()) << overwrite;
    Names left = tree_.Left();
    EXPECT_EQ(std::count(left.begin(), left.end(), L"erase\\a.txt"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), L"erase\\sub\\b.txt"), 0);
    EXPECT_EQ(static_cast<size_t>(sink.ErasedTotal().count), before - left.size());
    EXPECT_EQ(erased, !NameExists(tree_.Path(L"erase\\file.txt").str()));
    EXPECT_FALSE(restart);
  }
  EXPECT_TRUE(pending_.Paths().empty());
}

// A folder that is itself a link, as Documents may be in a user's own prefix,
// holds ordinary files: they are overwritten and deleted through it.
TEST_F(FileLinksTest, FilesInsideALinkedFolderAreErased) {
  tree_.Make({L"real\\a.txt", L"real\\b.txt", L"erase\\"});
  UnixLink documents(tree_.Path(L"erase\\Documents").str(), tree_.Path(L"real").str());
  ASSERT_TRUE(documents.made());
  EXPECT_EQ(EraseFile(tree_.Path(L"erase\\Documents\\a.txt"), true, kPatternOnes, nullptr, nullptr),
            FileTree::kFileSize + 1);
  EXPECT_TRUE(EraseFiles(tree_.Path(L"erase\\Documents"), nullptr, {}, {}, L"*", false, false,
                         kPatternOnes, nullptr, nullptr, nullptr));
  EXPECT_TRUE(NamesIn(tree_.Path(L"real").str()).empty());
}

}  // namespace
