// Reading and writing a mesh of about 2 million tetrahedra (a 70^3 grid of cubes, six tetrahedra each) in
// binary version 3 and in ASCII, from and to the page cache, beside a plain memory copy of as many bytes.
// Throughput is reported in bytes of file per second; compare each transfer with the copy of its encoding.
// A larger binary file (about 2.8 million tetrahedra) and ASCII files in the layout Gmsh writes (1.0 and 2.6
// million tetrahedra) are also read by a fresh process forked for each iteration, so that the first touch of
// the new arrays is counted, as it is when a program opens a mesh. The ASCII reads run on one thread
// (LUM_IDLE_CORES=1), on the cores the load leaves idle, and on four cores whatever the load says; the ASCII
// grid file written here (reals in 17 digits) is read the same way on one thread and on the idle cores.
// Files of 10 and 40 MB with a one-letter word on every line, with a different word on every line, and with a
// keyword whose count the file cannot hold before one-letter words, beside ordinary meshes of the same sizes,
// give the time and the peak memory of the ASCII scan that decides the keywords outside the table: the last
// two should peak no higher than the first. Files of blocks of a keyword outside the table whose count its
// lines do not match ("Foo", "3", "1 2 3"; "x", "1"), beside blocks whose count matches ("Foo", "1",
// "1 2 3"), give the same with the read calls and the bytes that the scan asks the system for: the scan
// steps back to the keyword after one whose count does not match, and should read the file about once.
#include "grid_tetrahedra.h"
#include "lummsh/io/mesh_io.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CELLS = 70, FRESH_CELLS = 78;                 // 2,058,000 and 2,847,312 tetrahedra
constexpr int GMSH_SMALL_CELLS = 55, GMSH_LARGE_CELLS = 76; // 998,250 and 2,633,856 tetrahedra

template <typename T> T *allocate(size_t count) {
  return static_cast<T *>(malloc(count * sizeof(T)));
}

// A grid mesh of cells^3 cubes.
LumObject *makeGridMesh(int cells) {
  LumObject *o = nullptr;
  lum_NewInterface(&o);
  const int n = cells + 1;
  auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
  o->dim = 3;
  o->Ver.nbr = o->Ver.max = n * n * n;
  o->crdVer = allocate<double>(3 * (size_t(o->Ver.nbr) + 1));
  o->Ver.ref = allocate<int>(size_t(o->Ver.nbr) + 1);
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        int v = id(i, j, k);
        o->crdVer[3 * v] = i / double(cells);
        o->crdVer[3 * v + 1] = j / double(cells) + 1e-3 * i;
        o->crdVer[3 * v + 2] = k / double(cells);
        o->Ver.ref[v] = k == 0 ? 1 : 0;
      }
  // Six tetrahedra around the main diagonal of each cube.
  static const int split[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7},
                                  {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};
  o->Tet.nbr = o->Tet.max = 6 * cells * cells * cells;
  o->Tet.nod = allocate<int>(4 * (size_t(o->Tet.nbr) + 1));
  o->Tet.ref = allocate<int>(size_t(o->Tet.nbr) + 1);
  int t = 1;
  for (int k = 0; k < cells; k++)
    for (int j = 0; j < cells; j++)
      for (int i = 0; i < cells; i++) {
        int corner[8];
        for (int c = 0; c < 8; c++) corner[c] = id(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
        for (const auto &tet : split) {
          for (int c = 0; c < 4; c++) o->Tet.nod[4 * t + c] = corner[tet[c]];
          o->Tet.ref[t++] = 1 + k / 10;
        }
      }
  return o;
}

// The grid mesh, built once.
LumObject *gridMesh() {
  static LumObject *mesh = makeGridMesh(CELLS);
  return mesh;
}

std::string fileName(const char *extension) {
  return "/tmp/lum_bench_mesh_io_" + std::to_string(getpid()) + extension;
}

int64_t fileSize(const std::string &name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 ? info.st_size : 0;
}

// The file of an encoding, written once (and read once, so that it sits in the page cache).
const std::string &meshFile(const char *extension) {
  static std::string names[2];
  std::string &name = names[strcmp(extension, ".meshb") ? 1 : 0];
  if (name.empty()) {
    name = fileName(extension);
    LumStatus status;
    lum_WriteMesh(gridMesh(), name.c_str(), &status);
    LumObject *o = nullptr;
    lum_NewInterface(&o);
    lum_OpenMesh(o, name.c_str(), &status);
    lum_FreeInterface(&o);
  }
  return name;
}

void memoryCopy(benchmark::State &state, const char *extension) {
  size_t bytes = static_cast<size_t>(fileSize(meshFile(extension)));
  std::vector<char> source(bytes, 1), target(bytes);
  for (auto _ : state) {
    memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void readMesh(benchmark::State &state, const char *extension) {
  const std::string &name = meshFile(extension);
  LumObject *o = nullptr;
  lum_NewInterface(&o);
  LumStatus status;
  for (auto _ : state)
    if (lum_OpenMesh(o, name.c_str(), &status) != LUM_SUCCESS) state.SkipWithError(status.message);
  state.counters["tetrahedra"] = o->Tet.nbr;
  lum_FreeInterface(&o);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize(name));
}

void writeMesh(benchmark::State &state, const char *extension) {
  std::string name = "/tmp/lum_bench_mesh_io_out_" + std::to_string(getpid()) + extension;
  LumStatus status;
  for (auto _ : state)
    if (lum_WriteMesh(gridMesh(), name.c_str(), &status) != LUM_SUCCESS) state.SkipWithError(status.message);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize(name));
  unlink(name.c_str());
}

// The binary file of the larger grid, written once (and read once, so that it sits in the page cache).
const std::string &freshFile() {
  static const std::string name = [] {
    std::string file = fileName("_fresh.meshb");
    LumObject *mesh = makeGridMesh(FRESH_CELLS);
    LumStatus status;
    lum_WriteMesh(mesh, file.c_str(), &status);
    lum_FreeInterface(&mesh);
    LumObject *o = nullptr;
    lum_NewInterface(&o);
    lum_OpenMesh(o, file.c_str(), &status);
    lum_FreeInterface(&o);
    return file;
  }();
  return name;
}

// An ASCII mesh of a grid of cells^3 cubes as Gmsh writes one: blank-led lines, coordinates in 14 digits
// right-aligned in wide columns, the boundary triangles and the tetrahedra one per line. Written once per
// size.
const std::string &gmshStyleFile(int cells) {
  static std::string names[2];
  std::string &name = names[cells == GMSH_SMALL_CELLS ? 0 : 1];
  if (!name.empty()) return name;
  name = fileName(("_gmsh" + std::to_string(cells) + ".mesh").c_str());
  FILE *f = fopen(name.c_str(), "w");
  if (!f) return name;
  const int n = cells + 1;
  auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
  fprintf(f, " MeshVersionFormatted 2\n Dimension\n 3\n Vertices\n %d\n", n * n * n);
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        fprintf(f, " %20.14G %25.14G %25.14G %6d\n", i / double(cells), j / double(cells) + 1e-3 * i,
                k / double(cells), k == 0 ? 1 : 0);
  // Two triangles per boundary square of the bottom and top faces.
  fprintf(f, " Triangles\n %d\n", 4 * cells * cells);
  for (int k : {0, cells})
    for (int j = 0; j < cells; j++)
      for (int i = 0; i < cells; i++) {
        fprintf(f, " %d %d %d %d\n", id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), k ? 2 : 1);
        fprintf(f, " %d %d %d %d\n", id(i, j, k), id(i + 1, j + 1, k), id(i, j + 1, k), k ? 2 : 1);
      }
  fprintf(f, " Tetrahedra\n %d\n", 6 * cells * cells * cells);
  forEachGridTetrahedron(cells, 6 * cells * cells * cells, id,
                         [f](const int *v) { fprintf(f, " %d %d %d %d %d\n", v[0], v[1], v[2], v[3], 1); });
  fprintf(f, " End\n");
  fclose(f);
  // Read once, so that it sits in the page cache.
  LumObject *o = nullptr;
  lum_NewInterface(&o);
  LumStatus status;
  lum_OpenMesh(o, name.c_str(), &status);
  lum_FreeInterface(&o);
  return name;
}

// A child that opens the mesh and sends back the seconds the open took, or -1 when it could not read it.
// `cores` sets LUM_IDLE_CORES in the child (0 leaves the estimate from the load).
double childReadSeconds(const std::string &name, int cores) {
  int fds[2];
  if (pipe(fds) != 0) return -1.0;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1.0;
  }
  if (child == 0) {
    close(fds[0]);
    if (cores > 0) setenv("LUM_IDLE_CORES", std::to_string(cores).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    LumObject *o = nullptr;
    lum_NewInterface(&o);
    LumStatus status;
    double seconds = lum_OpenMesh(o, name.c_str(), &status) == LUM_SUCCESS && o->Tet.nbr > 0 ? 0.0 : -1.0;
    if (seconds == 0.0)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ssize_t written = write(fds[1], &seconds, sizeof seconds);
    _exit(written == sizeof seconds ? 0 : 1);
  }
  close(fds[1]);
  double seconds = -1.0;
  const ssize_t got = read(fds[0], &seconds, sizeof seconds);
  close(fds[0]);
  int code = 0;
  waitpid(child, &code, 0);
  return got == sizeof seconds ? seconds : -1.0;
}

// Each iteration reads the mesh in a fresh child process. One untimed read comes first: after an idle spell
// the first process runs on a slower processor (a third longer here), whatever it reads.
void readInFreshProcess(benchmark::State &state, const std::string &name, int cores) {
  childReadSeconds(name, cores);
  for (auto _ : state) {
    const double seconds = childReadSeconds(name, cores);
    if (seconds < 0.0) {
      state.SkipWithError("the child could not read the mesh");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize(name));
}

void BM_ReadBinaryInFreshProcess(benchmark::State &state) {
  readInFreshProcess(state, freshFile(), 0);
}

// Argument 0: cells of the grid; argument 1: LUM_IDLE_CORES (0: from the load).
void BM_ReadGmshAsciiInFreshProcess(benchmark::State &state) {
  const int cells = static_cast<int>(state.range(0));
  readInFreshProcess(state, gmshStyleFile(cells), static_cast<int>(state.range(1)));
}

// The ASCII file this program writes (reals in 17 digits), on one thread and on the idle cores.
void BM_ReadOwnAsciiInFreshProcess(benchmark::State &state) {
  readInFreshProcess(state, meshFile(".mesh"), static_cast<int>(state.range(0)));
}

// The kinds of the scan's files: an ordinary mesh (vertices one per line, then a tetrahedron), a one-letter
// word on every line after the header, a different word of six characters on every line, and a keyword with
// a count of 999999999 before the one-letter words (each word a keyword outside the table for the scan to
// decide), then blocks of a keyword outside the table: "Foo", a count of 3 and one line "1 2 3" (the count
// does not match), "x" and a count of 1 on the next line (the line after it is the next block's "x": no
// count matches), "Foo", a count of 1 and "1 2 3" (every count matches), and "Foo 200000" and one line (each
// count reaches about 1.3 MB past its keyword, where the scan finds it does not match and goes back).
enum ScanKind {
  MESH_LINES,
  ONE_WORD,
  DISTINCT_WORDS,
  WAITING_COUNT,
  COUNT_OVER,
  COUNT_UNDER,
  COUNT_MATCHES,
  COUNT_FAR
};
const char *const SCAN_KINDS[] = {"_mesh", "_words", "_distinct", "_waiting",
                                  "_over", "_under", "_matches",  "_far"};
const char *const SCAN_BLOCKS[] = {
    "", "", "", "", "Foo\n3\n1 2 3\n", "x\n1\n", "Foo\n1\n1 2 3\n", "Foo 200000\n1\n"};

// An ASCII file of about `megabytes` MB of `kind`. Written once per kind and size.
std::string scanFile(int megabytes, int kind) {
  const std::string name =
      fileName(("_scan" + std::to_string(megabytes) + SCAN_KINDS[kind] + ".mesh").c_str());
  if (fileSize(name) > 0) return name;
  FILE *f = fopen(name.c_str(), "w");
  if (!f) return name;
  const int64_t bytes = int64_t(megabytes) << 20;
  fprintf(f, "MeshVersionFormatted 2\nDimension 3\n");
  if (kind == MESH_LINES) {
    const int64_t vertices = bytes / 64;
    fprintf(f, "Vertices\n%lld\n", static_cast<long long>(vertices));
    for (int64_t v = 0; v < vertices; v++)
      fprintf(f, "%.17g %.17g %.17g 0\n", v * 1e-7, 0.5 + v * 3e-8, 0.25 + v * 1e-9);
    fprintf(f, "Tetrahedra\n1\n1 2 3 4 1\nEnd\n");
  } else if (kind == DISTINCT_WORDS) {
    for (int64_t at = 0; at < bytes; at += 8)
      fprintf(f, "w%06llx\n", static_cast<unsigned long long>(at / 8));
  } else if (*SCAN_BLOCKS[kind]) {
    const int64_t length = static_cast<int64_t>(strlen(SCAN_BLOCKS[kind]));
    for (int64_t at = 0; at < bytes; at += length) fputs(SCAN_BLOCKS[kind], f);
  } else {
    if (kind == WAITING_COUNT) fprintf(f, "FooKw 999999999\n");
    for (int64_t at = 0; at < bytes; at += 2) fputs("a\n", f);
  }
  fclose(f);
  return name;
}

// Read calls and bytes read of this process so far (/proc/self/io: syscr and rchar; 0 when not shown).
void readCalls(double *calls, double *bytes) {
  *calls = *bytes = 0;
  FILE *file = fopen("/proc/self/io", "r");
  if (!file) return;
  char line[128];
  while (fgets(line, sizeof line, file)) {
    if (strncmp(line, "syscr:", 6) == 0) *calls = atof(line + 6);
    if (strncmp(line, "rchar:", 6) == 0) *bytes = atof(line + 6);
  }
  fclose(file);
}

// Each iteration opens the file in a fresh child process, which sends back the seconds the open took, its
// peak resident memory (what the scan keeps, beside the file's mapping) and the read calls and bytes of the
// open, whether the file reads as a mesh or not. Argument 0: megabytes; argument 1: the kind of file
// (ScanKind).
void BM_ScanAsciiInFreshProcess(benchmark::State &state) {
  const std::string name = scanFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double peakMB = 0, calls = 0, readMB = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      double callsBefore, bytesBefore, callsAfter, bytesAfter;
      readCalls(&callsBefore, &bytesBefore);
      const auto start = std::chrono::steady_clock::now();
      LumObject *o = nullptr;
      lum_NewInterface(&o);
      LumStatus status;
      lum_OpenMesh(o, name.c_str(), &status);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      readCalls(&callsAfter, &bytesAfter);
      const double figures[4] = {seconds, bench::statusKiloBytes("VmHWM:") / 1024.0, callsAfter - callsBefore,
                                 (bytesAfter - bytesBefore) / (1 << 20)};
      _exit(write(fds[1], figures, sizeof figures) == sizeof figures ? 0 : 1);
    }
    close(fds[1]);
    double figures[4] = {-1, 0, 0, 0};
    const bool got = child > 0 && read(fds[0], figures, sizeof figures) == sizeof figures;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (!got) {
      state.SkipWithError("the child sent no figures");
      break;
    }
    state.SetIterationTime(figures[0]);
    peakMB = std::max(peakMB, figures[1]);
    calls = std::max(calls, figures[2]);
    readMB = std::max(readMB, figures[3]);
  }
  state.counters["peak_MB"] = peakMB;
  state.counters["read_calls"] = calls;
  state.counters["read_MB"] = readMB;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize(name));
}

BENCHMARK(BM_ScanAsciiInFreshProcess)
    ->ArgNames({"MB", "words"})
    ->ArgsProduct({{10, 40},
                   {MESH_LINES, ONE_WORD, DISTINCT_WORDS, WAITING_COUNT, COUNT_OVER, COUNT_UNDER,
                    COUNT_MATCHES, COUNT_FAR}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_ReadBinaryInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ReadOwnAsciiInFreshProcess)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_ReadGmshAsciiInFreshProcess)
    ->ArgNames({"cells", "cores"})
    ->ArgsProduct({{GMSH_SMALL_CELLS, GMSH_LARGE_CELLS}, {1, 0, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(memoryCopy, binary, ".meshb")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readMesh, binary, ".meshb")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(writeMesh, binary, ".meshb")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(memoryCopy, ascii, ".mesh")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readMesh, ascii, ".mesh")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(writeMesh, ascii, ".mesh")->Unit(benchmark::kMillisecond)->UseRealTime();

// Removes the files at exit.
struct Cleanup {
  ~Cleanup() {
    unlink(fileName(".meshb").c_str());
    unlink(fileName(".mesh").c_str());
    unlink(fileName("_fresh.meshb").c_str());
    for (int cells : {GMSH_SMALL_CELLS, GMSH_LARGE_CELLS})
      unlink(fileName(("_gmsh" + std::to_string(cells) + ".mesh").c_str()).c_str());
    for (int megabytes : {10, 40})
      for (const char *kind : SCAN_KINDS)
        unlink(fileName(("_scan" + std::to_string(megabytes) + kind + ".mesh").c_str()).c_str());
  }
} cleanup;

} // namespace
