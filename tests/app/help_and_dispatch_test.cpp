// The help texts and the dispatch of lumoq4, run as the built executable with no display.
#include "run_lumoq4.h"

#include "app/mode_table.h"

#include <gtest/gtest.h>

namespace {

// Closing text of the help and of the check-input text; the tests compare the last characters of
// the output with it, so nothing may be printed after it.
const char *const kFarewell = "\n  Thank you for using Lumoq 4\n";
// The first two lines of the mode list, shared by the -h output and the check-input text.
const char *const kModeListStart = " -help or -h          : print the help \n"
                                   " -helpmodes           : print the detailed help of all modes \n";

// An empty part is always found, so each expected text here must be non-empty to test anything.
bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// -help and -h must give byte-for-byte the same output with exit code 0; a few fixed lines are
// then looked for anywhere in it, and its end is compared exactly.
TEST(Lumoq4Help, ShortAndLongHelpAreIdenticalAndComplete) {
  const Lumoq4Run longHelp = runLumoq4("-help");
  const Lumoq4Run shortHelp = runLumoq4("-h");
  EXPECT_EQ(longHelp.exitCode, 0);
  EXPECT_EQ(shortHelp.exitCode, 0);
  EXPECT_EQ(longHelp.out, shortHelp.out);
  // Only the fixed start of the version line is checked, so whatever follows it on that line is
  // free.
  EXPECT_TRUE(contains(longHelp.out, "|         Version compiled "));
  EXPECT_TRUE(contains(longHelp.out, "** Required input (one among the following)\n"));
  EXPECT_TRUE(contains(longHelp.out, kModeListStart));
  // One string holding the last mode line and the keyword heading pins their order: -transform
  // must end the list, followed by a blank line and then the heading.
  EXPECT_TRUE(contains(longHelp.out, " -transform           : transform mesh (scaling, translation) \n"
                                     "\n** Keywords in default.lumoq (not case sensitive)\n"));
  EXPECT_TRUE(contains(longHelp.out, "  Coordpalette        : 8 reals (4 points x,y) to define the palette "
                                     "coordinates \n"));
  const std::string end =
      "\n** Type lumoq4 -helpmodes to print the detailed help of all modes \n" + std::string(kFarewell);
  // Stops the test when the output is shorter than its expected end, before size() - end.size()
  // would wrap around as an unsigned value.
  ASSERT_GE(longHelp.out.size(), end.size());
  EXPECT_EQ(longHelp.out.substr(longHelp.out.size() - end.size()), end);
}

// The mode list of -h, made from the mode table, line for line; the unknown command line shows the same list.
TEST(Lumoq4Help, ModeListShowsTheListedModesInTheirPlaces) {
  // The lines holding a single blank split the list into its three printed groups; a mode added
  // to, dropped from or moved in the table changes this text.
  const std::string list =
      " -help or -h          : print the help \n"
      " -helpmodes           : print the detailed help of all modes \n"
      " \n"
      " -images              : images generator \n"
      " -movie               : images generator from 1 unique state (a lumoq.movie file is needed) \n"
      " -seq                 : state sequences \n"
      " \n"
      " -addcorners          : add corners (that belong to at least 3 surface ids (2 edge ids) in 3D (resp. "
      "2D)) \n"
      " -addlistcorners      : add list of points as corners \n"
      " -addedges            : add missing edges in a 2D mesh \n"
      " -capping             : capping (intersection between volume elements and a plane) \n"
      " -changeref           : change references of elements \n"
      " -checksurf           : surface reconstruction (add missing surfaces to the mesh/solution files) \n"
      " -concatenate         : concatenate several meshes into one \n"
      " -concatenatesol      : concatenate several solutions files into one \n"
      " -duplicate           : duplicate meshes (rotations/concatenations) \n"
      " -extractfields       : extract solutions fields \n"
      " -extr                : surface extraction (with a plane) \n"
      " -mergevertices       : merge duplicated vertices (based on libSpx) \n"
      " -minimesh            : minimesh around an entity to a given level \n"
      " -normalsveredg       : normals at edges vertices generator in 2D \n"
      " -plotline            : plot over line (extraction over a segment) \n"
      " -rad                 : radial distance (slice with a cylinder)\n"
      " -rotate              : rotate mesh (from angle, axis and center) \n"
      " -transform           : transform mesh (scaling, translation) \n";
  const Lumoq4Run help = runLumoq4("-h");
  // The list must sit between the usage example and the keyword heading with nothing else between
  // them.
  EXPECT_TRUE(contains(help.out, "(example lumoq4 -seq)  \n" + list + "\n** Keywords in default.lumoq"))
      << help.out;
  // An unknown option prints the same list after the -in line and its blank line, and the farewell
  // follows the list at once.
  const Lumoq4Run unknown = runLumoq4("-nosuchmode a b");
  EXPECT_TRUE(contains(unknown.out, " -in                  : launch the app \n \n" + list + kFarewell))
      << unknown.out;
}

// The 22 titles here match the 22 modes with a launch line that the dispatch test expects.
TEST(Lumoq4Help, HelpOfAllModesListsTwentyTwoTitlesEachWithItsUsage) {
  const Lumoq4Run run = runLumoq4("-helpmodes");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(countLinesStartingLikeTitle(run.out), 22);
  EXPECT_TRUE(contains(run.out,
                       "-seq: state sequences (to generate images from a list of state files)\n"
                       "  The format is lumoq4 -seq -in xxx.mesh[b] (-sol xxx.sol[b] -nameseq xxx)\n"));
  EXPECT_TRUE(contains(run.out, "-images: images generator (to generate images): \n"
                                "  The format is lumoq4 -images xxx\n"));
  EXPECT_TRUE(contains(run.out, "        -dist is optional to define the distance (1 by default)\n  \n"));
  EXPECT_FALSE(contains(run.out, "-solana"));
  // Unlike -help, this output ends with a line holding a single blank after the farewell.
  const std::string end = "  Thank you for using Lumoq 4\n \n";
  EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end);
}

// An unknown or incomplete command line is a user error: the check-input text and exit code 1.
TEST(Lumoq4Help, UnknownOrIncompleteCommandLinesPrintTheCheckInputText) {
  // A file with no option, -in with no value, two help options followed by an extra word, and an
  // unknown option with arguments.
  for (const char *args : {"mesh.meshb", "-in", "-help extra", "-helpmodes x", "-nosuchmode a b"}) {
    SCOPED_TRACE(args);
    const Lumoq4Run run = runLumoq4(args);
    EXPECT_EQ(run.exitCode, 1);
    // rfind from position 0 can only match at the start, so it returns 0 exactly when the output
    // begins with this text.
    EXPECT_EQ(run.out.rfind("\n  CHECK INPUT, UNKNOWN / MISSING PARAMETERS \n\n"
                            " -in                  : launch the app \n \n",
                            0),
              0u);
    EXPECT_TRUE(contains(run.out, kModeListStart));
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(kFarewell).size()), kFarewell);
  }
}

// Every mode that needs arguments, named alone: banner, its launch line, the error, its usage; exit code 1.
TEST(Lumoq4Dispatch, ModeNamedAlonePrintsLaunchLineErrorAndUsage) {
  // The expected 22 at the end catches a table whose modes lost their launch line and would be
  // skipped without a failure.
  int checked = 0;
  for (const LumMode &mode : lumModes()) {
    if (!mode.launchLine) continue;
    SCOPED_TRACE(mode.option);
    const Lumoq4Run run = runLumoq4(mode.option);
    EXPECT_EQ(run.exitCode, 1);
    // The launch line followed at once by the error line; for -rotate this is the text checked
    // literally below.
    const std::string head = std::string(mode.launchLine) + "\n  ERROR: missing arguments\n";
    ASSERT_TRUE(contains(run.out, head));
    // usage() runs in this test process with its standard output caught, giving the exact text the
    // child must print after the head, with nothing following it.
    testing::internal::CaptureStdout();
    mode.usage();
    const std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.out.substr(run.out.find(head) + head.size()), usage);
    checked++;
  }
  EXPECT_EQ(checked, 22);
  // These literal checks do not read the table, so a launch line changed in the table alone is
  // still caught.
  const Lumoq4Run rotate = runLumoq4("-rotate");
  EXPECT_TRUE(contains(rotate.out, "  Launching the rotation mesh mode \n  ERROR: missing arguments\n"));
  const Lumoq4Run images = runLumoq4("-images");
  EXPECT_TRUE(contains(images.out, "  Launching the images generator\n  ERROR: missing arguments\n"
                                   "  The format is lumoq4 -images xxx\n"));
}

// The argument checks of the window and batch modes run before any window, so they work with no display.
TEST(Lumoq4Dispatch, MissingValuesOfWindowAndBatchModesAreReportedWithoutDisplay) {
  struct Case {
    const char *args;
    const char *message;
  };
  // Each line ends with an option whose value is missing, except the -seq line, which gives -sol
  // but no -in.
  const Case cases[] = {
      {"-in m.meshb -state", "Argument missing, please check your command \n"},
      {"-in m.meshb -sol", "Argument missing, please check your command \n"},
      {"-in m.meshb -sols", "Argument missing, please check your command \n"},
      {"-seq -sol s.solb", "  ERROR: -in is missing\n"},
      {"-seq -in m.meshb -nameseq", "Argument missing, please check your command \n"},
      {"-images a.txt -images", "Argument missing, please check your command \n"},
      {"-movie -state", "Argument missing, please check your command \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const Lumoq4Run run = runLumoq4(c.args);
    EXPECT_EQ(run.exitCode, 1);
    // The whole output is compared, so the message must be the only text printed, with no banner
    // before it.
    EXPECT_EQ(run.out, c.message);
  }
}

} // namespace
