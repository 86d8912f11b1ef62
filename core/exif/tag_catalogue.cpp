#include "exif/tag_catalogue.h"

#include <array>
#include <iterator>
#include <string_view>

// The spaces pad each label to a fixed byte width, and the TABs inside some labels are part of them:
// the list view splits a line at every TAB, so they move the label's tail into the value column.
// One row a line, comments aligned by display width.
// clang-format off
constexpr TagCatalogueRow TagCatalogue[] = {
    {0x0100, "画像の幅：\t                "},  // ImageWidth
    {0x0101, "画像の高さ：               "},  // ImageLength
    {0x0102, "画像のビット深度：         "},  // BitsPerSample
    {0x0103, "圧縮の種類：               "},  // Compression
    {0x0106, "画素構成：                 "},  // PhotometricInterpretation
    {0x0112, "画像方向：                 "},  // Orientation
    {0x0115, "コンポーネント数：         "},  // SamplesPerPixel
    {0x011C, "画像データの並び：         "},  // PlanarConfiguration
    {0x0212, "YCC(Cの間引き率)：         "},  // YCbCrSubSampling
    {0x0213, "YCC(YとCの位置)：          "},  // YCbCrPositioning
    {0x011A, "画像幅の解像度：           "},  // XResolution
    {0x011B, "画像高の解像度：           "},  // YResolution
    {0x0128, "画像幅高の解像度：         "},  // ResolutionUnit
    {0x0111, "画像データロケーション：   "},  // StripOffsets
    {0x0116, "ストリップ中ライン数：     "},  // RowsPerStrip
    {0x0117, "ストリップのデータ量：     "},  // StripByteCounts
    {0x0201, "JPEGのSOIへのオフセット：  "},  // JPEGInterchangeFormat
    {0x0202, "JPEGデータのバイト数：     "},  // JPEGInterchangeFormatLength
    {0x012D, "再生階調カーブ特性：       "},  // TransferFunction
    {0x013E, "参照白色点の色度座標値：   "},  // WhitePoint
    {0x013F, "原色の色度座標値：         "},  // PrimaryChromaticities
    {0x0211, "色変換マトリクス係数：     "},  // YCbCrCoefficients
    {0x0214, "参照黒色点値と白色点値：   "},  // ReferenceBlackWhite
    {0x0132, "画像の撮影日時：           "},  // DateTime
    {0x010E, "画像タイトル：             "},  // ImageDescription
    {0x010F, "画像機器メーカー名：       "},  // Make
    {0x0110, "画像機器モデル名：         "},  // Model
    {0x0131, "使用ソフトウェア名：       "},  // Software
    {0x013B, "作者名：\t                "},    // Artist
    {0x8298, "撮影著作権者：             "},  // Copyright
    {0x8769, "Exif IFDへのポインタ：     "},  // ExifIFDPointer
    {0x8825, "GPS IFDへのポインタ：      "},  // GPSInfoIFDPointer
    {0xA005, "互換性IFDへのポインタ：    "},  // InteroperabilityIFDPointer
    {0x9000, "Exif バージョン：          "},  // ExifVersion
    {0xA000, "フラッシュピックスVer:     "},  // FlashpixVersion
    {0xA001, "色空間情報:                "},  // ColorSpace
    {0x9101, "コンポーネント設定：       "},  // ComponentsConfiguration
    {0x9102, "画像圧縮モード：           "},  // CompressedBitsPerPixel
    {0xA002, "実効画像幅：               "},  // PixelXDimension
    {0xA003, "実効画像高：               "},  // PixelYDimension
    {0x927C, "メーカーノート：           "},  // MakerNote
    {0x9286, "ユーザーコメント：         "},  // UserComment
    {0xA004, "関連音声ファイル：\t\t\t"},       // RelatedSoundFile
    {0x9003, "原画像生成日時：           "},  // DateTimeOriginal
    {0x9004, "デジタイズ作成日時：       "},  // DateTimeDigitized
    {0x9290, "DateTimeサブセック：       "},  // SubSecTime
    {0x9291, "TimeOriginalサブセック：   "},  // SubSecTimeOriginal
    {0x9292, "TimeDigitizedサブセック：  "},  // SubSecTimeDigitized
    {0x829A, "露出時間：                 "},  // ExposureTime
    {0x829D, "F ナンバー：               "},  // FNumber
    {0x8822, "露出プログラム：           "},  // ExposureProgram
    {0x8824, "スペクトル感度：           "},  // SpectralSensitivity
    {0x8827, "ISO スピードレート：       "},  // ISOSpeedRatings
    {0x8828, "光電変換関数：             "},  // OECF
    {0x9201, "シャッタースピード：       "},  // ShutterSpeedValue
    {0x9202, "絞り値：\t                "},    // ApertureValue
    {0x9203, "輝度値：\t                "},    // BrightnessValue
    {0x9204, "露光補正値：               "},  // ExposureBiasValue
    {0x9205, "レンズ最小Ｆ値：           "},  // MaxApertureValue
    {0x9206, "被写体距離：\t            "},    // SubjectDistance
    {0x9207, "測光方式：                 "},  // MeteringMode
    {0x9208, "光源：                     "},  // LightSource
    {0x9209, "フラッシュ：               "},  // Flash
    {0x920A, "レンズ焦点距離：           "},  // FocalLength
    {0x9214, "被写体エリア：             "},  // SubjectArea
    {0xA20B, "フラッシュ強度：           "},  // FlashEnergy
    {0xA20C, "空間周波数応答：           "},  // SpatialFrequencyResponse
    {0xA20E, "焦点面の幅の解像度：       "},  // FocalPlaneXResolution
    {0xA20F, "焦点面の高さの解像度：     "},  // FocalPlaneYResolution
    {0xA210, "焦点面解像度単位：         "},  // FocalPlaneResolutionUnit
    {0xA214, "被写体位置：\t            "},    // SubjectLocation
    {0xA215, "露出インデックス：         "},  // ExposureIndex
    {0xA217, "センサー方式：\t            "},  // SensingMethod
    {0xA300, "ファイルソース：           "},  // FileSource
    {0xA301, "シーンタイプ：             "},  // SceneType
    {0xA302, "ＣＦＡパターン：           "},  // CFAPattern
    {0xA401, "スペシャルエフェクト：     "},  // CustomRendered
    {0xA402, "露光モード：               "},  // ExposureMode
    {0xA403, "ホワイト・バランス：       "},  // WhiteBalance
    {0xA404, "デジタル・ズーム比：       "},  // DigitalZoomRatio
    {0xA405, "35mm換算焦点距離：         "},  // FocalLengthIn35mmFilm
    {0xA406, "撮影シーン・タイプ：       "},  // SceneCaptureType
    {0xA407, "ゲイン・コントロール：     "},  // GainControl
    {0xA408, "コントラスト：             "},  // Contrast
    {0xA409, "飽和状態：\t                "},  // Saturation
    {0xA40A, "シャープネス：             "},  // Sharpness
    {0xA40B, "撮影コンディション：       "},  // DeviceSettingDescription
    {0xA40C, "被写体撮影モード：         "},  // SubjectDistanceRange
    // TIFF tags outside Exif's list, which scanners, raw files and converted TIFFs carry in IFD0
    {0x010D, "文書名：                   "},  // DocumentName
    {0x011D, "ページ名：                 "},  // PageName
    {0x013C, "ホストコンピューター名：   "},  // HostComputer
    {0x013D, "差分予測方式：             "},  // Predictor
    // Windows Explorer writes these in IFD0 when its properties are edited
    {0x9C9B, "タイトル(Windows)：        "},  // XPTitle
    {0x9C9C, "コメント(Windows)：        "},  // XPComment
    {0x9C9D, "作成者(Windows)：          "},  // XPAuthor
    {0x9C9E, "キーワード(Windows)：      "},  // XPKeywords
    {0x9C9F, "件名(Windows)：            "},  // XPSubject
    // Exif 2.3 to 3.0
    {0x9010, "画像の撮影日時の時差：     "},  // OffsetTime
    {0x9011, "原画像生成日時の時差：     "},  // OffsetTimeOriginal
    {0x9012, "デジタイズ日時の時差：     "},  // OffsetTimeDigitized
    {0x8830, "感度の種類：               "},  // SensitivityType
    {0x8831, "標準出力感度：             "},  // StandardOutputSensitivity
    {0x8832, "推奨露光指数：             "},  // RecommendedExposureIndex
    {0x8833, "ISO スピード：             "},  // ISOSpeed
    {0x8834, "ISOラチチュードyyy：       "},  // ISOSpeedLatitudeyyy
    {0x8835, "ISOラチチュードzzz：       "},  // ISOSpeedLatitudezzz
    {0x9400, "温度：                     "},  // Temperature
    {0x9401, "湿度：                     "},  // Humidity
    {0x9402, "気圧：                     "},  // Pressure
    {0x9403, "水深：                     "},  // WaterDepth
    {0x9404, "加速度：                   "},  // Acceleration
    {0x9405, "カメラの仰俯角：           "},  // CameraElevationAngle
    {0xA500, "ガンマ値：                 "},  // Gamma
    {0xA420, "画像ユニークID：           "},  // ImageUniqueID
    {0xA430, "カメラ所有者名：           "},  // CameraOwnerName
    {0xA431, "カメラシリアル番号：       "},  // BodySerialNumber
    {0xA432, "レンズの仕様：             "},  // LensSpecification
    {0xA433, "レンズメーカー名：         "},  // LensMake
    {0xA434, "レンズモデル名：           "},  // LensModel
    {0xA435, "レンズシリアル番号：       "},  // LensSerialNumber
    {0xA436, "画像の題名：               "},  // ImageTitle
    {0xA437, "撮影者名：                 "},  // Photographer
    {0xA438, "画像編集者名：             "},  // ImageEditor
    {0xA439, "カメラのファームウェア：   "},  // CameraFirmware
    {0xA43A, "RAW現像ソフト：            "},  // RAWDevelopingSoftware
    {0xA43B, "画像編集ソフト：           "},  // ImageEditingSoftware
    {0xA43C, "メタデータ編集ソフト：     "},  // MetadataEditingSoftware
    {0xA460, "合成画像：                 "},  // CompositeImage
    {0xA461, "合成元の画像数：           "},  // SourceImageNumberOfCompositeImage
    {0xA462, "合成元の露出時間：         "},  // SourceExposureTimesOfCompositeImage
};
// clang-format on

const std::size_t kTagCatalogueSize = std::size(TagCatalogue);

// The GPS IFD numbers its tags from 0, the interoperability IFD from 1: sections of their own.
// clang-format off
constexpr TagCatalogueRow kGpsCatalogue[] = {
    {0x0000, "GPSタグのバージョン：      "},  // GPSVersionID
    {0x0001, "緯度の南北：               "},  // GPSLatitudeRef
    {0x0002, "緯度：                     "},  // GPSLatitude
    {0x0003, "経度の東西：               "},  // GPSLongitudeRef
    {0x0004, "経度：                     "},  // GPSLongitude
    {0x0005, "高度の基準：               "},  // GPSAltitudeRef
    {0x0006, "高度：                     "},  // GPSAltitude
    {0x0007, "GPS時刻(UTC)：             "},  // GPSTimeStamp
    {0x0008, "測位に使った衛星：         "},  // GPSSatellites
    {0x0009, "GPS受信機の状態：          "},  // GPSStatus
    {0x000A, "GPS測位方法：              "},  // GPSMeasureMode
    {0x000B, "測位の精度(DOP)：          "},  // GPSDOP
    {0x000C, "速度の単位：               "},  // GPSSpeedRef
    {0x000D, "速度：                     "},  // GPSSpeed
    {0x000E, "進行方向の基準：           "},  // GPSTrackRef
    {0x000F, "進行方向：                 "},  // GPSTrack
    {0x0010, "撮影方向の基準：           "},  // GPSImgDirectionRef
    {0x0011, "撮影方向：                 "},  // GPSImgDirection
    {0x0012, "測地系：                   "},  // GPSMapDatum
    {0x0013, "目的地の緯度の南北：       "},  // GPSDestLatitudeRef
    {0x0014, "目的地の緯度：             "},  // GPSDestLatitude
    {0x0015, "目的地の経度の東西：       "},  // GPSDestLongitudeRef
    {0x0016, "目的地の経度：             "},  // GPSDestLongitude
    {0x0017, "目的地の方角の基準：       "},  // GPSDestBearingRef
    {0x0018, "目的地の方角：             "},  // GPSDestBearing
    {0x0019, "目的地の距離の単位：       "},  // GPSDestDistanceRef
    {0x001A, "目的地までの距離：         "},  // GPSDestDistance
    {0x001B, "測位方式の名称：           "},  // GPSProcessingMethod
    {0x001C, "測位地点の名称：           "},  // GPSAreaInformation
    {0x001D, "GPS日付(UTC)：             "},  // GPSDateStamp
    {0x001E, "GPS補正測位：              "},  // GPSDifferential
    {0x001F, "水平測位誤差：             "},  // GPSHPositioningError
};

constexpr TagCatalogueRow kInteropCatalogue[] = {
    {0x0001, "互換性インデックス：       "},  // InteroperabilityIndex
    {0x0002, "互換性バージョン：         "},  // InteroperabilityVersion
    {0x1000, "関連画像ファイル形式：     "},  // RelatedImageFileFormat
    {0x1001, "関連画像の幅：             "},  // RelatedImageWidth
    {0x1002, "関連画像の高さ：           "},  // RelatedImageLength
};
// clang-format on


namespace {

// A section's tags in order and their labels beside them, sorted when the program is compiled: every
// entry of every photo is looked up, and a search over the tags alone, with the label's length at
// hand, costs a fraction of a search over the rows and a copy that measures the label first. A
// section has no tag twice, so the search finds the row a walk through it would.
template <std::size_t Rows>
struct TagIndex {
  std::array<std::uint16_t, Rows> tags{};
  std::array<std::string_view, Rows> labels{};
  // Where the tags of each high byte begin: the search looks only among those of the tag's own
  // (a dozen at most), a few steps fewer for every entry of every photo.
  std::array<std::uint16_t, 257> firstOfHigh{};
};

template <std::size_t Rows>
constexpr TagIndex<Rows> MakeIndex(const TagCatalogueRow (&section)[Rows]) {
  TagIndex<Rows> index;
  for (std::size_t i = 0; i < Rows; ++i) {  // insertion sort: std::sort is not constexpr in C++17
    std::size_t at = i;
    for (; at > 0 && index.tags[at - 1] > section[i].tag; --at) {
      index.tags[at] = index.tags[at - 1];
      index.labels[at] = index.labels[at - 1];
    }
    index.tags[at] = section[i].tag;
    index.labels[at] = section[i].label;
  }
  std::size_t row = 0;
  for (std::size_t high = 0; high <= 256; ++high) {
    while (row < Rows && index.tags[row] >> 8 < high) ++row;
    index.firstOfHigh[high] = static_cast<std::uint16_t>(row);
  }
  return index;
}

constexpr auto kMainIndex = MakeIndex(TagCatalogue);
constexpr auto kGpsIndex = MakeIndex(kGpsCatalogue);
constexpr auto kInteropIndex = MakeIndex(kInteropCatalogue);

// One section's index, whatever its length.
struct SectionIndex {
  const std::uint16_t* tags;
  const std::string_view* labels;
  const std::uint16_t* firstOfHigh;  // 257 of them
};

template <std::size_t Rows>
constexpr SectionIndex Section(const TagIndex<Rows>& index) {
  return {index.tags.data(), index.labels.data(), index.firstOfHigh.data()};
}

// A new kind of IFD names its section here; the compiler points at this switch until it does.
SectionIndex SectionOf(IfdKind ifd) {
  switch (ifd) {
    case IfdKind::kIfd0:
    case IfdKind::kExif:
    case IfdKind::kIfd1: return Section(kMainIndex);
    case IfdKind::kGps: return Section(kGpsIndex);
    case IfdKind::kInterop: return Section(kInteropIndex);
  }
  return Section(kMainIndex);
}

}  // namespace

void LookUpLabel(IfdKind ifd, std::uint16_t tag, std::string& line) {
  const SectionIndex section = SectionOf(ifd);
  // The tag, if listed, is at or after low and before high.
  std::size_t low = section.firstOfHigh[tag >> 8], high = section.firstOfHigh[(tag >> 8) + 1];
  const std::size_t end = high;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (section.tags[middle] < tag) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == end || section.tags[low] != tag) return;
  // The reader hands over an empty line, and appending to it costs less than replacing its text.
  const std::string_view label = section.labels[low];
  if (line.empty()) {
    line.append(label.data(), label.size());
  } else {
    line.assign(label.data(), label.size());
  }
}
