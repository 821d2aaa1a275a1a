// The help of a main window: the shortcut list and the state-file keyword list, two static windows built
// once, and the message box that points to the documentation web site.
//
// Each list is one table of item texts turned into an HTML list ("<li>" item "</li>", no line breaks) shown
// by a rich-text label. The texts are the program's own and stay as they are, spelling included.
#include "gui/mesh_viewer_widget.h"

#include "gui/message_box.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// clang-format off
const char *const ShortcutItems[] = {
    "Arrows: translate view ",
    "Space: screenshot current view ",
    "+/-: inscrease/decrease lines width ",
    "</>: display previous/next solution ",
    "a: show axis ",
    "A: show FPS (animate) ",
    "b: change background ",
    "B: show bounding box ",
    "c: show scene center ",
    "C: enable/disable capping ",
    "D: show all points numbers ",
    "e: (de)activate transparency ",
    "E: show edges ",
    "f: change rendering (4 modes: off, back, ref, grey) ",
    "F: change edges rendering (3 modes: back, ref, grey) ",
    "g: show corners and ridges",
    "i: initial view ",
    "j: show minimal jacobian ",
    "J: show normalized jacobian ",
    "k: change view dimension (2/3) ",
    "l: show mesh edges ",
    "L: show high-order tessellation ",
    "m: show solution ",
    "M: show metrix solution ",
    "n: change type of solution (vertices/elements) ",
    "N: show in/out orientation ",
    "o: show isolines ",
    "p: show palette ",
    "q: quit Lumoq ",
    "r: change shading rendering (4 modes) ",
    "s/S: suppres/unsuppress surfaces ",
    "t/T: increase/decrease tessellation  ",
    "u: show text ",
    "U: show cut plane ",
    "v: hide/show volume elements ",
    "V: center scene to picked element ",
    "w: save state configuration in lumoq.state ",
    "Y: show mesh edges in surfaces ",
    "z/Z: zoom in/out  ",
    "F1: (de)activate cut plane",
    "F2: modify clipping ",
    "F3: reset cut plane ",
    "F4: modify capping ",
    "F5: (de)activate shrink ",
    "F6/F7: Increase/decrease shrinking value",
    "F8: play all solutions ",
    "F9/F10: go to previous/next solution file ",
};

// The layout follows the header that lumStateKeywordsHelpText puts first: a key in parentheses is
// the shortcut listed in ShortcutItems for the same setting, as "(l)" here and "l: show mesh
// edges" there.
const char *const StateKeywordItems[] = {
    " WindowSize: 2 integers, size of the window ",
    " Center (V): 3 reals, center of the view in the real physical world ",
    " Rotation: 4 reals, rotation of the view",
    " Translation: 3 reals, translation of the view in the window world",
    " Fovy (z/Z)): 1 real, zoom",
    " CutPlaneEquation: 4 reals, a, b, c, d from equation ax + by + cz + d =  0",
    " UseCutPlane : boolean, activate cut/capping plane",
    " ShowCut (U): boolean, display the edges of the cut plane ",
    " Capping (C): boolean, activate capping ",
    " LineOn (l): boolean, display the mesh edges",
    " TessOn (L): boolean,  display the tessellation",
    " TessLevel (t/T): 1 integer, tessellation level for high-order meshes",
    " EdgeOn (E): boolean, display the edges ",
    " SolOn (m): 1 integer, display solution: 0 off, 1 exact, 2 filled",
    " IsoOn (o): 1 integer, display isolines: 0 off, 1 colors, 2 black",
    " PalOn (p): boolean, display the palette",
    " UsePalette: boolean, use the given palette",
    " Palette: 5 reals, values of the palette (used if UsePalette is true)",
    " CurSol: 1 integer, solution type: 0 no sol., 1 sol. at vertices, 2 sol. at elements",
    " ithSol: 1 integer, index of the field displayed (1 is the first)",
    " IsoSiz: 1 real, size of the isolines",
    " VecComp: 1 integer, vector component: 0 norm, 1 x, 2 y, 3 z ",
    " TextOn (u): boolean, display the text",
    " LineSurfOn (Y): boolean, show the mesh lines on surfaces",
    " TransOn (e): boolean, activate transparency",
    " ShaMod (r): 1 integer, change the shading rendering: 0 usual, 1 Phong, 2 toon, 3 no",
    " RenMod (f): 1 integer, change the rendering: 0 off, 1 back, 2 ref, 3 grey",
    " WireSiz (+/-): 1 real, size of the lines ",
    " UseBoundingBox: boolean, use the given bounding box",
    " BoundingBox: 6 reals, xmin, xmax, ymin, ymax, zmin, zmax (used if UseBoundingBox is true)",
    " HideSurfOn: boolean, hide all surfaces",
    " HideSolSurfOn: boolean, hide solutions on surfaces",
    " HideSolVolOn: boolean, hide solutions on volumes",
    " CutoffBelowOn: boolean, use the given cutoff below value",
    " CutoffBelowVal: 1 real, filter values below (used if CutoffBelowOn is true)",
    " CutoffAboveOn: boolean, use the given cutoff above value",
    " CutoffAboveVal: 1 real, filter values above (used if CutoffAboveOn is true)",
    " CutoffDiscardOn: boolean, discard or not in cutoff modes",
    " NumberOfHiddenRefObjects (s/S): 1 integer + list,  number of hidden surface + list of types and references",
};
// clang-format on

// The items are plain text: "<", ">" and "&" are escaped so that "</>" shows as typed instead of being
// read as a tag.
template <size_t N> std::string htmlList(const char *header, const char *const (&items)[N]) {
  // The header is copied unescaped, so it may carry markup: "<ul>" alone for the shortcuts, a
  // title then "<ul>" for the keywords; every list ends with one "</ul>".
  std::string text = header;
  // Bytes are read as Latin-1, escaped, then written back as UTF-8 by toStdString: "</>: display
  // previous/next solution " becomes "<li>&lt;/&gt;: display previous/next solution </li>".
  for (const char *item : items)
    text.append("<li>").append(QString::fromLatin1(item).toHtmlEscaped().toStdString()).append("</li>");
  return text.append("</ul>");
}

} // namespace

std::string lumShortcutsHelpText() {
  return htmlList("<ul>", ShortcutItems);
}

std::string lumStateKeywordsHelpText() {
  return htmlList("Keyword (keyboard button if any): type, description<ul>", StateKeywordItems);
}

// QSettings::value returns LumDefaultDocumentationAddress when LumDocumentationKey is not stored,
// so an empty settings file still gives an address.
QString lumDocumentationAddress(const QSettings &settings) {
  return settings.value(LumDocumentationKey, LumDefaultDocumentationAddress).toString();
}

QString lumDocumentationMessage(const QString &address) {
  // One escaped copy serves as both the link target and the shown text; toHtmlEscaped also turns a
  // quote into &quot;, so a stored address cannot close the href attribute early.
  const QString shown = address.toHtmlEscaped();
  return "Documentation available at :<br/> <a href=\"" + shown + "\">" + shown + "</a>";
}

// The settings are read on each call, so a changed address shows the next time help is asked for.
void LumMeshViewerWidget::showhelp() {
  const QPixmap icon(":/images/smalllumoq4.ico");
  // Qt::RichText makes the box render the <br/> and the link instead of printing them as text.
  LumMessage::post(lumDocumentationMessage(lumDocumentationAddress(settings)), icon, Qt::RichText);
}
