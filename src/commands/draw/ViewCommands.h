#pragma once
// The interrupting view commands: each has a negative id, interrupts the running command
// (which the main window's AcCommandExecute saved) and puts it back with RestoreCommand when
// its work is done, so that command continues in the step where it was left.
//   -1  ZoomWindow       zoom to a window given by two corners
//   -5  SetLocalOrigin   the local origin (the point 0,0 switches it off)
//   -6  PickAttributes   line type, width, colour (and a text's size) of a picked element
//   -10 HidePickedPage   hides the page of a picked element of another page
//   -11 HidePickedLayer  hides the layer of a picked element of another layer
//   -12 MoveTitleFrame   moves the current page's title frame to each given point; it has no
//                        end of its own
//   -54..-59 SetWorkOffset  the CAM work offset G55..G59 (commands/draw/WorkOffsetCommand.cpp)
// Each is a command object (TCmdZoomWindow, ...) registered in its file.
