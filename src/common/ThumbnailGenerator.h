#pragma once
// Thumbnails of image files. `cThumbnailGenerator` reads the file named by `FileName` with
// Qt's image readers and scales it to the desired size; `cMemDC` holds an image on an
// off-screen surface that can be painted elsewhere or handed out as a picture.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>
#include <stdexcept>

class QPainter;

// Raster operations of PaintPicture (the standard numbers).
namespace common::rop {
inline constexpr quint32 SRCCOPY = 0x00CC0020;
inline constexpr quint32 SRCPAINT = 0x00EE0086;
inline constexpr quint32 SRCAND = 0x008800C6;
inline constexpr quint32 SRCINVERT = 0x00660046;
inline constexpr quint32 NOTSRCCOPY = 0x00330008;
}  // namespace common::rop

class cMemDC {
public:
    // Copies a picture (or an image) into the surface's top-left corner, growing the surface
    // to the picture's width and height first.
    void CreateFromPicture(const QPixmap& sPic);
    void CreateFromHBitmap(const QImage& hBmp);

    // Paints the surface region at (lSrcLeft, lSrcTop), lWidth by lHeight, onto hDCTo at
    // (lLeft, lTop) with the raster operation dwRop (SRCCOPY, SRCPAINT, SRCAND, SRCINVERT,
    // NOTSRCCOPY; any other paints nothing). A negative width or height stands for the
    // surface's. Nothing is painted when there is no surface.
    void PaintPicture(QPainter& hDCTo, int lLeft = 0, int lTop = 0, int lWidth = -1, int lHeight = -1,
                      int lSrcLeft = 0, int lSrcTop = 0, quint32 dwRop = common::rop::SRCCOPY) const;
    // A copy of a surface region (negative width or height: the surface's), independent of
    // this surface; a null picture when there is no surface.
    QPixmap Picture(int lLeft = 0, int lTop = 0, int lWidth = -1, int lHeight = -1) const;
    // The surface, or nullptr when there is none.
    const QImage* hDC() const { return surface_.isNull() ? nullptr : &surface_; }

    // Growing a side replaces the surface with a larger blank one; it never shrinks.
    void setWidth(int lW);
    int Width() const { return width_; }
    void setHeight(int lH);
    int Height() const { return height_; }

private:
    void CreateSurface(int width, int height);
    void DestroySurface();

    QImage surface_;
    int width_ = 0;
    int height_ = 0;
};

// A failure of GetThumbnail: a number, a source and a description.
class ThumbnailError : public std::runtime_error {
public:
    ThumbnailError(int number, QString source, QString description);
    int number() const { return number_; }
    const QString& source() const { return source_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString source_;
    QString description_;
};

class cThumbnailGenerator {
public:
    // Extraction flags (IEIFLAG values). Of these, ASPECT (4) asks for exactly the desired
    // size, and ORIGSIZE (64) keeps an image smaller than the desired size as it is; without
    // them the image is scaled to fit the desired size, its proportions kept.
    static constexpr int kAspect = 4;
    static constexpr int kOrigSize = 64;

    int Options() const { return options_; }
    void setOptions(int eOptions) { options_ = eOptions; }
    int DesiredWidth() const { return desiredWidth_; }
    void setDesiredWidth(int lWidth) { desiredWidth_ = lWidth; }
    int DesiredHeight() const { return desiredHeight_; }
    void setDesiredHeight(int lHeight) { desiredHeight_ = lHeight; }
    QString FileName() const { return fileName_; }
    void setFileName(const QString& sFileName) { fileName_ = sFileName; }

    // The thumbnail of `FileName` on a new surface that belongs to the caller; nullptr when
    // the file is not in its folder (the name compares with letter case). Throws
    // ThumbnailError (45001 to 45008).
    std::unique_ptr<cMemDC> GetThumbnail() const;

    // The folder of a path (the root itself for a file in the root; empty when the path
    // has no folder) and the name after its last separator.
    static QString FolderOfPath(const QString& path);
    static QString FileNameOfPath(const QString& path);

private:
    int options_ = 296;
    int desiredWidth_ = 100;
    int desiredHeight_ = 100;
    QString fileName_;
};
