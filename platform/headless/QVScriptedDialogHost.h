#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/api/QVSystemDialogHost.h"

namespace Quivane {

// Dialogs answered from a script: each dialog takes the next answer queued for its kind
// (cancel when none is queued) and every request and bracket call is logged, so tests
// and unattended runs can drive the program through its dialogs.
class QVScriptedDialogHost : public QVSystemDialogHost {
 public:
  void QueueFolderAnswer(const SFolderDialogAnswer& answer) { m_folderAnswers.push_back(answer); }
  void QueueFileAnswer(const SFileDialogAnswer& answer) { m_fileAnswers.push_back(answer); }
  void QueueColorAnswer(const SColorDialogAnswer& answer) { m_colorAnswers.push_back(answer); }
  void QueuePrintAnswer(const SPrintDialogAnswer& answer) { m_printAnswers.push_back(answer); }

  SFolderDialogAnswer RunFolderDialog(const SFolderDialogRequest& request) override;
  // An answer longer than the request's buffer fails as the system dialog does.
  SFileDialogAnswer RunFileDialog(const SFileDialogRequest& request) override;
  SColorDialogAnswer RunColorDialog(const SColorDialogRequest& request) override;
  SPrintDialogAnswer RunPrintDialog(const SPrintDialogRequest& request) override;
  void RecordKeyState() override { m_log.push_back("record keys"); }
  void ReleaseKeysAfterDialog() override { m_log.push_back("release keys"); }
  void Beep() override { m_log.push_back("beep"); }

  // "record keys", "folder", "open", "save", "color", "print", "release keys" and "beep" in
  // call order.
  const std::vector<std::string>& GetLog() const { return m_log; }
  const SFolderDialogRequest& GetLastFolderRequest() const { return m_lastFolder; }
  const SFileDialogRequest& GetLastFileRequest() const { return m_lastFile; }
  const SColorDialogRequest& GetLastColorRequest() const { return m_lastColor; }
  const SPrintDialogRequest& GetLastPrintRequest() const { return m_lastPrint; }

 private:
  std::deque<SFolderDialogAnswer> m_folderAnswers;
  std::deque<SFileDialogAnswer> m_fileAnswers;
  std::deque<SColorDialogAnswer> m_colorAnswers;
  std::deque<SPrintDialogAnswer> m_printAnswers;
  std::vector<std::string> m_log;
  SFolderDialogRequest m_lastFolder;
  SFileDialogRequest m_lastFile;
  SColorDialogRequest m_lastColor;
  SPrintDialogRequest m_lastPrint;
};

}  // namespace Quivane
