// Fonts and colours of the program shown through Qt. The names of the Windows Japanese fonts that
// the settings hold ("ＭＳ ゴシック", "ＭＳ Ｐゴシック") are kept as they are and substituted with the
// installed IPA fonts.
#pragma once

#include <QColor>
#include <QFont>

#include "platform/core/Graphics.h"

QColor ColorToQColor(TColor Color);
QFont ToQFont(const TFont& Font);
// Name, size and style of Q into Font; its colour stays.
void AssignQFont(TFont& Font, const QFont& Q);
// Makes Qt take IPAGothic for "ＭＳ ゴシック" and IPAPGothic for "ＭＳ Ｐゴシック". Runs once; ToQFont
// calls it.
void InstallFontSubstitutes();
