#pragma once
// The pictures of the sample installation, each at the rectangles its readers
// cut from it.

#include "sample/SampleCanvas.h"

// "Window.4ag": the message window's and the name window's frames and the
// click-wait icon's cells, where "skin.def" cuts them.
CSampleCanvas SkinPicture();
// "Dest.4ag": the choice bar's outline in its four states and its base.
CSampleCanvas ChoicePicture();
// "SystemTray.4ag": the tray's panel and its buttons' labelled cells in their
// states, each face inside the button's rows and the tray's frame.
CSampleCanvas TrayPicture();
// "MenuItemAdv.png": the adventure menu's item labels, 111 x 16 each, in the
// disabled, normal and selected columns, on a transparent ground.
CSampleCanvas AdventureMenuPicture();
// "MenuBase.png": the popup menu's entry backgrounds by state, its separator,
// and its check box, check mark and submenu arrow.
CSampleCanvas MenuPicture();
// "bg0000.4ag": an 800 x 600 landscape, background n (1 to 3) of the sample scene.
CSampleCanvas BackgroundPicture(int n);
// "bu0000.4ag": a figure on a transparent ground.
CSampleCanvas BustupPicture();
// "cur01.ani" ...: an arrow of 32 x 32 in the colour of cursor n.
CSampleCanvas CursorPicture(int n);
// "Save.4ag" and "Load.4ag": the save/load screen's sheet, each part at the
// rectangle the screen cuts, each button state in its own colour.
CSampleCanvas SaveLoadPicture(bool save);
// "Config.4ag": the configuration screen's sheet, its panel, bars, tabs,
// buttons, labels, controls and speakers at the rectangles the screen and its
// pages cut, each state in its own colour.
CSampleCanvas ConfigScreenPicture();
