#pragma once

// The font configuration (fontconfig's XML files and its cache) is read on a thread of its own
// from the very start of the program, while the application connects to the display, instead
// of by the first use of a font. The toolkit's own load of it then finds it read: the same
// configuration, read once, only sooner.

// Starts the read, before the application is made; the locale of the environment is taken
// first (as the application does), so that the application's start does not change it while
// the read runs. Where the start may change the locale or the environment (a character type
// other than UTF-8, a start notice the display connection takes away, a platform theme), or
// PELVORO9_FONT_CONFIG_ON_FIRST_USE is set, nothing is started and the read stays with the
// first use of a font.
void StartFontConfigLoad();

// Waits until the read is done (at once when it was never started). Safe from any thread, any
// number of times. Called before the environment is changed, which the read looks at, and
// before the toolkit's first use of a font.
void FinishFontConfigLoad();
