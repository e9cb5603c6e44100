// The program's three windows, created once at start-up.
#pragma once

class TMainForm;
class TResizeCMPForm;
class TResizeSurForm;

extern TMainForm* MainForm;
extern TResizeCMPForm* ResizeCMPForm;
extern TResizeSurForm* ResizeSurForm;

namespace ui {

// Creates the main window, the model scale dialog and the surface scale dialog, in that order,
// the dialogs hidden. An error stops it at that window; those created stay.
void CreateForms();
// Destroys whatever windows exist, the last created first.
void DestroyForms();

}  // namespace ui
