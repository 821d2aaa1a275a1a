/*
 * Turns a define block into the fragment-stage header text and expands `#include "name"` lines
 * through a caller-supplied loader. Expansion is recursive and depth-first. A stack of the files
 * currently being expanded catches cycles, and included text is written straight into the shared
 * output string.
 */
#include "render/glsl_source.h"

#include <cstring>
#include <sstream>
#include <vector>

std::string GlslFragmentHeader(const GlslDefines &d, const char *programName) {
  std::string header = "#version 410\n";
  auto define = [&header](const std::string &name) { header += "#define " + name + "\n"; };
  auto degrees = [&define](int degree) {
    // Degree lines start at Deg2 and stop at Deg10. When both the Jacobian and solution conditions
    // hold, the lines are emitted twice: jacDeg 3 and solDeg 2 give Deg2, Deg3, Deg2.
    for (int k = 2; k <= degree && k <= 10; k++) define("Deg" + std::to_string(k));
  };
  if (d.stl == 1) {
    define("STL");
    if (programName && (strcmp(programName, "PolygonSha") == 0 || strcmp(programName, "PolyhedraSha") == 0))
      define("POLYGON");
  }
  if (d.sol == 1) define("SOL");
  if (d.jac == 1) define("JAC");
  if (d.val == 1) define("VAL");
  // HO follows from jac alone, even when jacDeg is 0 or 1.
  if (d.jac == 1 || d.solDeg > 1) define("HO");
  if (d.jac == 1 && d.jacDeg > 1) degrees(d.jacDeg);
  if (d.solDeg > 1) degrees(d.solDeg);
  if (d.appleRenderer) define("AppleRenderer");
  if (d.pntSphere) define("PntSphere");
  return header;
}

namespace {
std::string directoryOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  // The trailing slash is kept so a name can be appended directly. "glsl/a.frag" gives "glsl/",
  // and a path without a slash gives "", so the name is used as written.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The quoted name of an `#include "name"` line, or empty.
std::string includedName(const std::string &line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.compare(i, 8, "#include") != 0) return {};
  const size_t open = line.find('"', i + 8),
               close = open == std::string::npos ? open : line.find('"', open + 1);
  // A line with only one quote, or with an empty quoted name, yields "" and is kept as ordinary
  // text.
  if (close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

bool expand(const std::string &path, const std::string &source, const GlslLoader &load,
            std::vector<std::string> &stack, std::string &out, std::string &error) {
  std::istringstream lines(source);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string name = includedName(line);
    if (name.empty()) {
      // getline strips the newline, so every copied line gets one back. The output ends with a
      // newline even when the source did not.
      out += line + "\n";
      continue;
    }
    const std::string target = directoryOf(path) + name;
    // Only the chain of files currently open is checked. A file included twice in sequence is
    // expanded both times.
    for (const std::string &open : stack)
      if (open == target) {
        error = "Include cycle at " + target + ".";
        return false;
      }
    std::string text;
    if (!load(target, text)) {
      error = "Included file not found: " + target + ".";
      return false;
    }
    stack.push_back(target);
    // On failure, `out` keeps the partial text and the stack is not popped. GlslExpandIncludes
    // starts a fresh stack on each call.
    if (!expand(target, text, load, stack, out, error)) return false;
    stack.pop_back();
  }
  return true;
}
} // namespace

bool GlslExpandIncludes(const std::string &path, const std::string &source, const GlslLoader &load,
                        std::string &expanded, std::string &error) {
  // The root path starts on the stack, so a file that includes itself is reported as a cycle.
  std::vector<std::string> stack{path};
  expanded.clear();
  return expand(path, source, load, stack, expanded, error);
}
