#pragma once

// Where the program's artwork lives among the Qt resources that orv_resources links in.
namespace resources {

inline constexpr char kPicture[] = ":/orvcd/picture.bmp";
inline constexpr char kIcon[] = ":/orvcd/icon.png";
inline constexpr char kIconIco[] = ":/orvcd/icon.ico";

}  // namespace resources
