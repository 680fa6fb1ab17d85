// The pictures the containers show in place of a photo: the separator's
// large picture, the stand-in for a video without a still picture, the
// small play arrow of a video thumbnail and the placeholder of a photo that
// is missing or cannot be read. Drawn here, so that nothing has to be
// installed for them.
#pragma once

#include <QImage>
#include <QString>

namespace vklib {

inline constexpr const char* kSeparatorThumb = "GardenSeparator.gif";
inline constexpr const char* kSeparatorLarge = "GardenSeparator-L.gif";
inline constexpr const char* kPlayVideo = "PlayVideo.gif";
inline constexpr const char* kVideoArrowTN = "video-play-arrow-tn.gif";
inline constexpr const char* kPlaceholder = "placeholder";

// The picture of one of the names above; a null image for any other name.
QImage artwork(const QString& name);

}  // namespace vklib
