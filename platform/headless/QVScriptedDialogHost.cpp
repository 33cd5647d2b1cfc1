#include "platform/headless/QVScriptedDialogHost.h"

namespace Quivane {

namespace {

template <class Answer>
Answer Take(std::deque<Answer>& queue) {
  if (queue.empty()) return Answer{};
  Answer answer = queue.front();
  queue.pop_front();
  return answer;
}

}  // namespace

SFolderDialogAnswer QVScriptedDialogHost::RunFolderDialog(const SFolderDialogRequest& request) {
  m_log.push_back("folder");
  m_lastFolder = request;
  return Take(m_folderAnswers);
}

SFileDialogAnswer QVScriptedDialogHost::RunFileDialog(const SFileDialogRequest& request) {
  m_log.push_back(request.save ? "save" : "open");
  m_lastFile = request;
  SFileDialogAnswer answer = Take(m_fileAnswers);
  if (answer.chosen && static_cast<int64_t>(answer.buffer.size()) + 1 > request.bufferUnits)
    return SFileDialogAnswer{};
  return answer;
}

SColorDialogAnswer QVScriptedDialogHost::RunColorDialog(const SColorDialogRequest& request) {
  m_log.push_back("color");
  m_lastColor = request;
  return Take(m_colorAnswers);
}

SPrintDialogAnswer QVScriptedDialogHost::RunPrintDialog(const SPrintDialogRequest& request) {
  m_log.push_back("print");
  m_lastPrint = request;
  return Take(m_printAnswers);
}

}  // namespace Quivane
