#pragma once
// What the world checker found: each fault with its file, its line and a
// plain sentence. Errors are faults that stop the game; warnings are faults
// that make it misbehave without stopping it.

#include <string>
#include <vector>

namespace velmor::tools {

enum class Severity { Error, Warning };

struct Finding {
  Severity severity = Severity::Error;
  std::string file;  // inside the game directory, '/' between folders
  int line = 0;      // 1-based; 0 when the fault belongs to no one line
  std::string message;
};

class Findings {
 public:
  // `file` may be a DOS name ("maps\frst1.map"); it is shown with '/'.
  void Error(const std::string& file, int line, const std::string& message);
  void Warning(const std::string& file, int line, const std::string& message);

  // Adds to the sentence of finding number `index` (in All()).
  void AppendToMessage(std::size_t index, const std::string& text);

  // Where the game directory and the sources are, as the tool was given
  // them: a finding's path is shown from the folder the tool runs in.
  void SetPlaces(const std::string& gameDir, const std::string& sources);
  // The finding's file as shown: beneath the game directory, or a file of
  // the sources as it stands.
  std::string ShownPath(const Finding& finding) const;

  const std::vector<Finding>& All() const { return all_; }
  int ErrorCount() const;
  int WarningCount() const;

  // "path:line: error: message" lines and a count at the end.
  std::string AsText() const;
  // {"errors": n, "warnings": n,
  //  "findings": [{"severity", "path", "file", "line", "message"}]}: "path" as
  // the text shows it, "file" inside the game directory.
  std::string AsJson() const;

 private:
  std::vector<Finding> all_;
  std::string gameDir_;
  std::string sources_;
};

}  // namespace velmor::tools
