#pragma once

// The editor's embedded files: two fonts, the logo banner and the tick circle.
// Each array is followed by a zero byte that its size does not count.
namespace Assets
{
extern const unsigned char rubikLightFont[];
extern const int rubikLightFontSize;

extern const unsigned char dotoSemiBoldFont[];
extern const int dotoSemiBoldFontSize;

extern const unsigned char logoImage[];
extern const int logoImageSize;

extern const unsigned char circleSvg[];
extern const int circleSvgSize;
} // namespace Assets
