// The transport buttons' image lists: black glyphs for light looks, white ones for dark
// styles. Each button has an image and a disabled image: back to start 0/1, back bars 2/3,
// play 4/5, pause 6/7, forward bars 8/9, next marker 10/11, add marker 12/13, next song 14/15.
#pragma once
#include <QIcon>
#include <QPixmap>

#include <array>

class QAbstractButton;

namespace tv {

using TransportImageList = std::array<QPixmap, 16>;

// The list of the look (white for a dark style); made once per colour.
const TransportImageList& TransportImages(bool white);

// The icon of image `index` with its disabled image (index + 1).
QIcon TransportIcon(const TransportImageList& images, int index);

} // namespace tv
