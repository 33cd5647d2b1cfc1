// A second process for the inter-process tests: reads one command per line on standard
// input and answers one line on standard output; received messages are reported as
// "received <text>" lines.
#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "db/interprocess/QVInstanceRegistry.h"
#include "db/interprocess/QVInterProcessLock.h"
#include "foundation/QVException.h"
#include "platform/posix/QVInterProcessMessenger.h"

using namespace Quivane;

namespace {

void Answer(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

std::string ToText(const QVString& text) {
  std::string bytes;
  for (const char16_t unit : text.View()) bytes.push_back(static_cast<char>(unit));
  return bytes;
}

}  // namespace

int main() {
  std::map<std::string, std::shared_ptr<QVInterProcessLock>> locks;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, name, mode;
    long long milliseconds = 0;
    words >> command >> name >> mode >> milliseconds;
    if (command == "lock") {
      auto& lock = locks[name];
      if (!lock) lock = std::make_shared<QVInterProcessLock>(QVString(name.c_str()));
      Answer(lock->Lock(mode == "shared", std::chrono::milliseconds(milliseconds)) ? "1" : "0");
    } else if (command == "unlock") {
      locks.at(name)->Unlock(mode == "shared");
      Answer("ok");
    } else if (command == "register") {
      QVInstanceRegistry::CreateInstanceRegistry(QVString(name.c_str()));
      try {
        QVInstanceRegistry::Subscribe([](const QVString& text) { Answer("received " + ToText(text)); },
                                      QVString("RefreshFolderTagMessage"));
        Answer("ok");
      } catch (const QVException&) {
        Answer("unregistered");
      }
    } else if (command == "broadcast") {
      QVInstanceRegistry::Broadcast(QVString(name.c_str()));
      Answer("ok");
    } else if (command == "another") {
      Answer(QVInstanceRegistry::IsAnotherInstanceRunning() ? "1" : "0");
    } else if (command == "unregister") {
      QVInstanceRegistry::DestroyInstanceRegistry();
      Answer("ok");
    } else {
      Answer("unknown");
    }
  }
  return 0;
}
