// The catalogue's rows as the viewer has always listed them, in catalogue order: the lines they give
// are what users compare between photos and copy out, so none of them may change by a byte.
#pragma once

#include "exif/tag_catalogue.h"

namespace testdata {

// clang-format off
inline constexpr TagCatalogueRow kFirstCatalogueRows[] = {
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
};
// clang-format on

}  // namespace testdata
