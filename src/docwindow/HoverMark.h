#pragma once
// The hover mark is the hovered element drawn again in the hover colour, and taken off by
// drawing it again in its own colour, both with a plain (copy) pen. The rubber band is drawn
// not-XOR over the same pixels and comes off by drawing its shape once more: an element
// copied over a band that is on the screen leaves the band's inversion of the element's
// colour behind where they cross when the band goes. So the band is lifted for the element's
// drawing and put back after it.
#include <cstdint>

class TMDIChild;

// Draws element `index` in colour index `colour` with the rubber band, if one is shown,
// lifted (docwindow/RubberBand.cpp), and asks for a repaint.
void DrawElementBeneathRubberBand(TMDIChild* W, int32_t index, int32_t colour);
