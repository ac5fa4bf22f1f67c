#include "common/ThumbnailGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cerrno>
#include <cstring>

namespace {

QString programName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

[[noreturn]] void failThumbnail(int number, const QString& description) {
    const QString cls = number == 45001 ? QStringLiteral(".cThumbnailImage") : QStringLiteral(".cThumbnailGenerator");
    throw ThumbnailError(number, programName() + cls, description);
}

// The painter's mode for a raster operation; false for one it cannot do.
bool applyRop(QPainter& p, quint32 dwRop) {
    switch (dwRop) {
    case common::rop::SRCCOPY: p.setCompositionMode(QPainter::CompositionMode_Source); return true;
    case common::rop::SRCPAINT: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); return true;
    case common::rop::SRCAND: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); return true;
    case common::rop::SRCINVERT: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); return true;
    case common::rop::NOTSRCCOPY: p.setCompositionMode(QPainter::RasterOp_NotSource); return true;
    default: return false;
    }
}

}  // namespace

// ---- cMemDC

void cMemDC::CreateFromPicture(const QPixmap& sPic) { CreateFromHBitmap(sPic.toImage()); }

void cMemDC::CreateFromHBitmap(const QImage& hBmp) {
    if (hBmp.isNull()) return;
    setWidth(hBmp.width());
    setHeight(hBmp.height());
    if (surface_.isNull()) return;
    QPainter p(&surface_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, hBmp);
}

void cMemDC::PaintPicture(QPainter& hDCTo, int lLeft, int lTop, int lWidth, int lHeight, int lSrcLeft, int lSrcTop,
                          quint32 dwRop) const {
    if (surface_.isNull()) return;
    if (lWidth < 0) lWidth = width_;
    if (lHeight < 0) lHeight = height_;
    hDCTo.save();
    if (applyRop(hDCTo, dwRop)) hDCTo.drawImage(QRect(lLeft, lTop, lWidth, lHeight), surface_, QRect(lSrcLeft, lSrcTop, lWidth, lHeight));
    hDCTo.restore();
}

QPixmap cMemDC::Picture(int lLeft, int lTop, int lWidth, int lHeight) const {
    if (surface_.isNull()) return QPixmap();
    if (lWidth < 0) lWidth = width_;
    if (lHeight < 0) lHeight = height_;
    if (lWidth == 0 || lHeight == 0) return QPixmap();
    // A region beyond the surface reads as blank, as a copy into a new bitmap would.
    QImage copy(lWidth, lHeight, surface_.format());
    copy.fill(Qt::transparent);
    QPainter p(&copy);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), surface_, QRect(lLeft, lTop, lWidth, lHeight));
    p.end();
    return QPixmap::fromImage(copy);
}

void cMemDC::setWidth(int lW) {
    if (lW > width_) CreateSurface(lW, height_);
}

void cMemDC::setHeight(int lH) {
    if (lH > height_) CreateSurface(width_, lH);
}

// A new blank surface; the earlier content is lost. A surface with a side of 0 keeps its
// sizes but holds no pixels until the other side grows.
void cMemDC::CreateSurface(int width, int height) {
    DestroySurface();
    width_ = width;
    height_ = height;
    if (width <= 0 || height <= 0) return;
    surface_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (surface_.isNull()) {
        // Out of memory: no surface.
        DestroySurface();
        return;
    }
    surface_.fill(Qt::transparent);
}

void cMemDC::DestroySurface() {
    surface_ = QImage();
    width_ = 0;
    height_ = 0;
}

// ---- cThumbnailGenerator

ThumbnailError::ThumbnailError(int number, QString source, QString description)
    : std::runtime_error(description.toStdString()),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

QString cThumbnailGenerator::FolderOfPath(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    const int cut = p.lastIndexOf(QLatin1Char('/'));
    if (cut < 0) return QString();
    QString folder = p.left(cut);
    // A file in a root: the folder is the root itself ("/", "C:/").
    if (folder.isEmpty() || folder.endsWith(QLatin1Char(':'))) folder += QLatin1Char('/');
    return QDir::toNativeSeparators(folder);
}

QString cThumbnailGenerator::FileNameOfPath(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    const int cut = p.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : p.mid(cut + 1);
}

std::unique_ptr<cMemDC> cThumbnailGenerator::GetThumbnail() const {
    const QString folder = FolderOfPath(fileName_);
    if (folder.isEmpty()) failThumbnail(45001, QString::fromLocal8Bit(std::strerror(EINVAL)));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) failThumbnail(45002, QStringLiteral("Unable to locate the folder '") + folder + QLatin1Char('\''));
    if (!folderInfo.isDir()) failThumbnail(45003, QStringLiteral("Unable to bind to the folder '") + folder + QLatin1Char('\''));
    QDir dir(folder);
    if (!dir.isReadable())
        failThumbnail(45004, QStringLiteral("Unable to read the contents of the folder '") + folder + QLatin1Char('\''));

    // The file must be in the folder under exactly its name, letter case included.
    const QString name = FileNameOfPath(fileName_);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (name.isEmpty() || !entries.contains(name, Qt::CaseSensitive)) return nullptr;

    const QString path = dir.filePath(name);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (QFileInfo(path).isDir() || !reader.canRead())
        failThumbnail(45005, QStringLiteral("The object ") + fileName_ + QStringLiteral(" does not support thumbnails"));
    if (desiredWidth_ <= 0 || desiredHeight_ <= 0)
        failThumbnail(45006, QStringLiteral("ExtractImage on ") + fileName_ + QStringLiteral(" failed."));

    QImage image = reader.read();
    if (image.isNull()) failThumbnail(45007, QStringLiteral("ExtractImage on ") + fileName_ + QStringLiteral(" failed."));
    const QSize desired(desiredWidth_, desiredHeight_);
    const QSize original = image.size();
    QSize target = desired;
    if (!(options_ & kAspect)) {
        const bool smaller = original.width() <= desired.width() && original.height() <= desired.height();
        target = (options_ & kOrigSize) && smaller ? original
                                                   : original.scaled(desired, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) failThumbnail(45008, QStringLiteral("No Thumbnail was provided."));

    auto thumbnail = std::make_unique<cMemDC>();
    thumbnail->CreateFromHBitmap(image);
    return thumbnail;
}
