// Thumbnails of image files, and the off-screen surface that holds them. The source images
// are written byte by byte here (portable pixmaps), not by the image code under test.

#include "common/ThumbnailGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A binary portable pixmap, left half red and right half blue.
QByteArray ppm(int width, int height) {
    QByteArray data = "P6\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) data += x < width / 2 ? QByteArray("\xff\x00\x00", 3) : QByteArray("\x00\x00\xff", 3);
    return data;
}

QImage filled(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = temp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    cThumbnailGenerator generatorFor(const QString& path) {
        cThumbnailGenerator g;
        g.setFileName(path);
        return g;
    }
    QTemporaryDir temp;
};

TEST_F(ThumbnailTest, FreshGeneratorDefaults) {
    cThumbnailGenerator g;
    EXPECT_EQ(g.Options(), 296);
    EXPECT_EQ(g.DesiredWidth(), 100);
    EXPECT_EQ(g.DesiredHeight(), 100);
    EXPECT_EQ(g.FileName(), "");
}

TEST_F(ThumbnailTest, ImageIsScaledToTheDesiredSize) {
    const QString path = write("artwork.ppm", ppm(40, 30));
    struct Case {
        int options, width, height;
        QSize expected;
    };
    const Case cases[] = {
        {296, 100, 100, {100, 75}},                                // fits, proportions kept
        {296, 20, 100, {20, 15}},                                  // shrinks
        {296 | cThumbnailGenerator::kOrigSize, 100, 100, {40, 30}},  // smaller images as they are
        {296 | cThumbnailGenerator::kAspect, 64, 96, {64, 96}},  // exactly the desired size
    };
    for (const Case& c : cases) {
        cThumbnailGenerator g = generatorFor(path);
        g.setOptions(c.options);
        g.setDesiredWidth(c.width);
        g.setDesiredHeight(c.height);
        std::unique_ptr<cMemDC> thumb = g.GetThumbnail();
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(QSize(thumb->Width(), thumb->Height()), c.expected) << c.options;
        const QImage img = thumb->Picture().toImage();
        EXPECT_EQ(img.size(), c.expected);
        EXPECT_EQ(QColor(img.pixel(1, img.height() / 2)), QColor(Qt::red));
        EXPECT_EQ(QColor(img.pixel(img.width() - 2, img.height() / 2)), QColor(Qt::blue));
    }
}

TEST_F(ThumbnailTest, FileNotInItsFolderUnderExactlyItsNameGivesNone) {
    write("Label.ppm", ppm(4, 4));
    EXPECT_EQ(generatorFor(temp.filePath("label.ppm")).GetThumbnail(), nullptr);
    EXPECT_EQ(generatorFor(temp.filePath("other.ppm")).GetThumbnail(), nullptr);
    EXPECT_NE(generatorFor(temp.filePath("Label.ppm")).GetThumbnail(), nullptr);
}

TEST_F(ThumbnailTest, FailuresCarryTheirNumbersAndTexts) {
    const QString text = write("notes.txt", "just some text\n");
    QByteArray brokenPng("\x89PNG\r\n\x1a\n", 8);
    brokenPng += QByteArray(40, '\x01');
    const QString broken = write("broken.png", brokenPng);
    const QString image = write("ok.ppm", ppm(8, 8));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    struct Case {
        QString fileName;
        int desired;
        int number;
        QString description;
    };
    const QString missing = temp.filePath("nowhere");
    const Case cases[] = {
        {"ok.ppm", 100, 45001, ""},
        {missing + "/x.ppm", 100, 45002, "Unable to locate the folder '" + missing + "'"},
        {image + "/x.ppm", 100, 45003, "Unable to bind to the folder '" + image + "'"},
        {text, 100, 45005, "The object " + text + " does not support thumbnails"},
        {temp.path() + "/", 100, -1, ""},  // no name: nothing to find
        {image, 0, 45006, "ExtractImage on " + image + " failed."},
        {broken, 100, 45007, "ExtractImage on " + broken + " failed."},
    };
    for (const Case& c : cases) {
        cThumbnailGenerator g = generatorFor(c.fileName);
        g.setDesiredWidth(c.desired);
        if (c.number < 0) {
            EXPECT_EQ(g.GetThumbnail(), nullptr);
            continue;
        }
        try {
            g.GetThumbnail();
            ADD_FAILURE() << "no error for " << c.fileName.toStdString();
        } catch (const ThumbnailError& e) {
            EXPECT_EQ(e.number(), c.number);
            if (!c.description.isEmpty()) {
                EXPECT_EQ(e.description(), c.description);
            }
            EXPECT_FALSE(e.description().isEmpty());
            EXPECT_EQ(e.source(), program + (c.number == 45001 ? ".cThumbnailImage" : ".cThumbnailGenerator"));
        }
    }
}

TEST_F(ThumbnailTest, FolderOfPathFindsTheRootForAFileInIt) {
    EXPECT_EQ(cThumbnailGenerator::FolderOfPath("/data/art/logo.png"), QDir::toNativeSeparators("/data/art"));
    EXPECT_EQ(cThumbnailGenerator::FolderOfPath("/logo.png"), QDir::toNativeSeparators("/"));
    EXPECT_EQ(cThumbnailGenerator::FolderOfPath("logo.png"), "");
    EXPECT_EQ(cThumbnailGenerator::FileNameOfPath("/data/art/logo.png"), "logo.png");
    EXPECT_EQ(cThumbnailGenerator::FileNameOfPath("logo.png"), "");
}

TEST(MemDCTest, SurfaceGrowsBlankAndNeverShrinks) {
    cMemDC dc;
    EXPECT_EQ(dc.hDC(), nullptr);
    EXPECT_EQ(dc.Width(), 0);
    dc.setWidth(100);
    EXPECT_EQ(dc.hDC(), nullptr);  // one side still 0
    dc.setHeight(100);
    ASSERT_NE(dc.hDC(), nullptr);
    dc.CreateFromHBitmap(filled(100, 100, Qt::red));
    dc.setWidth(50);
    EXPECT_EQ(dc.Width(), 100);
    EXPECT_EQ(QColor(dc.hDC()->pixel(10, 10)), QColor(Qt::red));  // unchanged
    dc.setWidth(150);
    EXPECT_EQ(QSize(dc.Width(), dc.Height()), QSize(150, 100));
    EXPECT_EQ(dc.hDC()->pixel(10, 10), 0u);  // a new blank surface
}

TEST(MemDCTest, SmallerBitmapGoesTopLeftAndTheRestStays) {
    cMemDC dc;
    dc.CreateFromHBitmap(filled(100, 100, Qt::red));
    dc.CreateFromPicture(QPixmap::fromImage(filled(40, 30, Qt::blue)));
    EXPECT_EQ(QSize(dc.Width(), dc.Height()), QSize(100, 100));
    EXPECT_EQ(QColor(dc.hDC()->pixel(39, 29)), QColor(Qt::blue));
    EXPECT_EQ(QColor(dc.hDC()->pixel(40, 29)), QColor(Qt::red));
    EXPECT_EQ(QColor(dc.hDC()->pixel(39, 30)), QColor(Qt::red));
}

TEST(MemDCTest, PaintAndPictureUseTheWholeSurfaceForNegativeSizes) {
    QPixmap picture;
    QImage target = filled(200, 200, Qt::white);
    {
        cMemDC dc;
        QImage src = filled(60, 40, Qt::green);
        src.setPixel(59, 39, QColor(Qt::black).rgba());
        dc.CreateFromHBitmap(src);
        QPainter p(&target);
        dc.PaintPicture(p, 10, 20);
        dc.PaintPicture(p, 100, 100, 5, 5, 0, 0, 0x12345678);  // unknown operation: nothing
        p.end();
        picture = dc.Picture();
        EXPECT_EQ(dc.Picture(50, 30, 20, 20).size(), QSize(20, 20));
    }
    EXPECT_EQ(QColor(target.pixel(10, 20)), QColor(Qt::green));
    EXPECT_EQ(QColor(target.pixel(69, 59)), QColor(Qt::black));
    EXPECT_EQ(QColor(target.pixel(70, 60)), QColor(Qt::white));
    EXPECT_EQ(QColor(target.pixel(102, 102)), QColor(Qt::white));
    // The picture outlives its surface.
    ASSERT_EQ(picture.size(), QSize(60, 40));
    EXPECT_EQ(QColor(picture.toImage().pixel(59, 39)), QColor(Qt::black));
}

TEST(MemDCTest, SourceInvertCombinesWithTheTarget) {
    cMemDC dc;
    dc.CreateFromHBitmap(filled(4, 4, QColor(0, 255, 0)));
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(QColor(255, 255, 0));
    QPainter p(&target);
    dc.PaintPicture(p, 0, 0, -1, -1, 0, 0, common::rop::SRCINVERT);
    p.end();
    EXPECT_EQ(QColor(target.pixel(1, 1)), QColor(255, 0, 0));
}

}  // namespace
