#pragma once
// What a redraw shows besides the drawing, given by whoever owns the display buttons.
struct TViewOptions {
  bool ThinLines = false;           // every line drawn one pixel wide
  bool Grid = false;                // the grid points
  bool HideDimensions = false;      // dimensions not drawn
  bool HideNotes = false;           // notes not drawn
  bool BackLayerOwnColour = false;  // other layers in their own colours (else colour 23)
  bool BackPageOwnColour = false;   // other pages in their own colours (else colour 23)
  bool LayerPlaying = false;        // the layers are being played: no hourglass
};
