#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;

// Copies a file or a folder tree so that a failure leaves no half-copied result. New
// files and folders are written under hidden names (this system hides names that begin
// with ".") and get their real names only when the whole copy succeeded; a replaced
// file is kept aside until every rename succeeded, so a failure restores the old tree.

struct SFileCopyParameter {
  std::shared_ptr<QVString> destination;
  std::shared_ptr<QVString> source;
  int32_t reportProgress = 0;
  int32_t stage = 0;
  int64_t total = 0;
  int64_t done = 0;
};

struct FileCopyEntry {
  std::shared_ptr<QVString> source;
  int32_t folder = 0;
  int64_t size = 0;
  std::shared_ptr<QVString> destination;
  // Where the copy created this entry: a hidden sibling of the destination, or a path
  // inside a new folder's hidden copy. Empty when nothing was created or once finalised.
  std::shared_ptr<QVString> written;
  int32_t destinationExisted = 0;
  // The replaced file's hidden name while the new one takes its place.
  std::shared_ptr<QVString> aside;
  // Index of the folder entry holding this one; -1 for the root.
  int32_t parent = -1;
};

void SetFileCopyDestination(QVEvent& event, const QVString& path);
void GetFileCopyDestination(const QVEvent& event, QVString& out);
void SetFileCopySource(QVEvent& event, const QVString& path);
void GetFileCopySource(const QVEvent& event, QVString& out);
void SetFileCopyReportProgress(QVEvent& event, bool report);
bool IsFileCopyReportProgress(const QVEvent& event);

// Copies `source` to `destination`; nothing happens when nothing exists at `source`.
// QVFileException 200 when a file stands where a folder is copied, 300 when a folder
// stands where a file is copied; file layer failures as raised there; QVException 2 when
// a finished copy cannot take its name. Whatever fails, the destination is as before.
void CopyFilePath(const QVString& destination, const QVString& source);
void RunFileCopy(QVEvent& event);

void CollectFileCopyEntries(std::vector<FileCopyEntry>& entries, int64_t& total, const QVString& path);
void CopyFileContents(const QVString& written, const QVString& source, QVData& buffer, int64_t& done);
void RollBackFileCopy(std::vector<FileCopyEntry>& entries);

}  // namespace Quivane
