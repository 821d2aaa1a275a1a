// Numbers typed in the panels' edits, read by this one reader everywhere a panel takes a number.
//
// A typed number is the whole text of its edit, blanks around it aside: one decimal number (an optional sign,
// digits with an optional point, an optional exponent; an integer takes digits only), finite and inside the
// field's range. Hexadecimal, "nan", "inf", trailing text ("7x", "2;3", "1.5.5"), a second number and a
// blank text are refused. Where an edit accepts a decimal comma, one "," reads as a point ("0,5" is 0.5).
//
// A refusal is one line, on standard output and in the terminal pane `pane` that each reader takes
// (viewer/typed_refusal.h; null: standard output alone), naming the field and the text:
//   "  %% WARNING: <field>: \"<text>\" is not a finite number, nothing changed \n"
//   "  %% WARNING: <field>: \"<text>\" is not a number from <lo> to <hi>, nothing changed \n"
//   "  %% WARNING: <field>: \"<text>\" is not a number from <lo> to <hi>, -inf or inf, nothing changed \n"
//   "  %% WARNING: <field>: \"<text>\" is not an integer from <lo> to <hi>, nothing changed \n"
// (a text longer than 40 characters is shown cut, ending in "..."; an edit holding nothing but blanks is
// shown as the word empty, without quotes; whole bounds are written in full, others with six significant
// digits), and leaves the value as it was: the caller changes nothing.
#pragma once

#include "viewer/typed_refusal.h"

#include <QString>
#include <array>
#include <cfloat>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;

// How a typed real is read: whether a decimal comma reads as a point, its range (bounds included), and
// whether "inf" and "-inf" stand for no bound (the cut-off values, which the panels show that way).
struct LumRealField {
  const char *name;
  bool decimalComma = true;
  double lo = -DBL_MAX, hi = DBL_MAX;
  bool infinite = false;
};

// The whole of `text` (blanks around it aside) as one decimal number, with no message: false for any other
// text. A number beyond double reads as infinite.
bool lumDecimalNumber(const QString &text, double *value);
// Reads `text` into `*value`; false after the refusal line.
bool lumReadTypedReal(LumViewerTerminal *pane, const LumRealField &field, const QString &text, double *value);
// The same for a value kept in single precision (the camera, the palette levels): range +-FLT_MAX.
bool lumReadTypedFloat(LumViewerTerminal *pane, const char *name, const QString &text, float *value,
                       bool infinite = false);
// The text of a value in force, for an edit that shows it and is read back by these readers: the 'g' form
// with six significant digits where it reads back as `v`, else the fewest digits that do (at most 17). So
// ordinary values read as they always did ("0.5"), and the button that reads the edit after a refusal, or
// leaving it, applies the value in force itself rather than a rounded one. The float form is for values
// kept, and read back, in single precision (lumReadTypedFloat). Infinities are "inf" and "-inf".
QString lumExactNumber(double v);
QString lumExactNumber(float v);
// The 'g' text of `v` with the fewest significant digits, from six to sixteen, whose value as the readers
// read it back `accept` takes; an empty text when none does.
QString lumFewestDigits(double v, const std::function<bool(double read)> &accept);
// The texts that a refusal put back in a set of edits (the values in force, as lumExactNumber writes them),
// to tell them from values the user confirms. Reading the set again (Return, leaving an edit, a button)
// while it holds those very texts, with no typing in it since (QLineEdit::isModified: a refresh's or a
// refusal's setText leaves an edit unmodified), confirms nothing: the caller applies nothing, where applying
// the value in force again would still move something (the view's centre drops the translation). Any other
// text, the value in force typed again included, is the user's and applies as ever.
class LumRefusedTexts {
public:
  using Edits = std::vector<const QLineEdit *>;
  // After a refusal that left `edits` showing the values in force.
  void remember(const Edits &edits);
  // Once values of the set are applied.
  void forget() { shown.clear(); }
  // True when `edits` are the set remembered, holding the texts remembered, untouched since.
  bool untouched(const Edits &edits) const;

private:
  std::vector<std::pair<const QLineEdit *, QString>> shown;
};

// Reads `text` as a base-10 integer from lo to hi into `*value`; false after the refusal line.
bool lumReadTypedInt(LumViewerTerminal *pane, const char *name, const QString &text, int *value,
                     int lo = INT_MIN, int hi = INT_MAX);
// The four coefficients of a cut plane, typed in the fields "Cut plane a" to "Cut plane d": every text is
// read as a number in single precision (each one refused says so), and `valid`, when given, receives each
// verdict. A plane whose values overflow on the scene box `box` (scene/scene_bounds.h; null for none) is
// refused with
//   "  %% WARNING: Cut plane <a> <b> <c> <d>: its values overflow single precision on the scene box,
//    nothing changed \n"
// False when one was refused: `plane` is then left as it was.
bool lumReadTypedPlane(LumViewerTerminal *pane, const std::array<QString, 4> &texts, const double *box,
                       double plane[4], bool valid[4] = nullptr);
