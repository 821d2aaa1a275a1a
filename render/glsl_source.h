// What a GLSL source becomes before it is compiled: pure text functions, testable without a context.
//
// Fragment sources carry no version line: every fragment stage is prefixed with "#version 410" and the
// #define lines of a small define block, which switch on the field colouring, the degrees of high-order
// fields, facet normals, and the renderer and point variants of one source. Shared snippets live once
// under glsl/include/ and are pulled in by `#include "name"` lines, resolved relative to the including file.
#pragma once

#include <functional>
#include <string>

struct GlslDefines {
  int sol = 0;                // 1: SOL, a solution field is shown
  int jac = 0;                // 1: JAC (and HO), a Jacobian field is shown
  int val = 0;                // 1: VAL, a per-element value field is shown
  int solDeg = 0;             // above 1: HO and the degree lines Deg2 .. Deg<solDeg> (at most Deg10)
  int jacDeg = 0;             // with jac and above 1: the degree lines up to it
  int stl = 0;                // 1: STL (one normal per facet), and POLYGON for the two polygon programs
  bool appleRenderer = false; // AppleRenderer: no geometry stage
  bool pntSphere = false;     // PntSphere: points drawn as discs
};

// "#version 410\n" followed by one "#define NAME\n" line per define that the block selects, in a fixed order.
std::string GlslFragmentHeader(const GlslDefines &defines, const char *programName);

// Reads the source named `path`; false when it does not exist.
using GlslLoader = std::function<bool(const std::string &path, std::string &text)>;

// Replaces every line `#include "name"` by the text of `name`, taken relative to the directory of `path`
// and expanded in turn. False, with the reason in `error`, for a missing file or an include cycle.
bool GlslExpandIncludes(const std::string &path, const std::string &source, const GlslLoader &load,
                        std::string &expanded, std::string &error);
