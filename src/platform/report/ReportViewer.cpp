#include "platform/report/ReportViewer.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    auto* bar = new QHBoxLayout;
    first_ = toolButton(this, QStringLiteral("btnFirstPage"), QStringLiteral("|<"), tr("First page"));
    previous_ = toolButton(this, QStringLiteral("btnPreviousPage"), QStringLiteral("<"), tr("Previous page"));
    next_ = toolButton(this, QStringLiteral("btnNextPage"), QStringLiteral(">"), tr("Next page"));
    last_ = toolButton(this, QStringLiteral("btnLastPage"), QStringLiteral(">|"), tr("Last page"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200}) zoom_->addItem(QStringLiteral("%1%").arg(z), z);
    zoom_->setCurrentIndex(2);
    print_ = toolButton(this, QStringLiteral("btnPrint"), tr("Print"), tr("Print the report"));
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, pageLabel_, next_, last_, zoom_}) bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(print_);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("pageArea"));
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    canvas_ = new QLabel;
    canvas_->setObjectName(QStringLiteral("pageCanvas"));
    area_->setWidget(canvas_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(area_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(pageCount()); });
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { render(); });
    connect(print_, &QToolButton::clicked, this, &ReportViewer::onPrint);
    updateControls();
}

void ReportViewer::setReport(const Report& r) {
    clear();
    r.document();  // throws before the viewer takes the report
    report_ = r;
    page_ = 0;
    render();
}

void ReportViewer::clear() {
    report_ = Report();
    page_ = 0;
    canvas_->clear();
    canvas_->resize(0, 0);
    updateControls();
}

int ReportViewer::pageCount() const { return report_.isNull() ? 0 : report_.pageCount(); }

void ReportViewer::showPage(int page) {
    if (pageCount() == 0) return;
    page_ = std::clamp(page, 1, pageCount()) - 1;
    render();
}

void ReportViewer::setPrintButtonVisible(bool visible) { print_->setVisible(visible); }

bool ReportViewer::isPrintButtonVisible() const { return !print_->isHidden(); }

void ReportViewer::render() {
    updateControls();
    if (report_.isNull()) return;
    const Document& doc = report_.document();
    const double zoom = zoom_->currentData().toInt() / 100.0 * 96.0 / 72.0;
    QImage image((doc.paperOf(page_) * zoom).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(2835);  // 72 dots per inch; the painter's scale gives the zoom
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(zoom, zoom);
    doc.paintPage(p, page_);
    p.end();
    canvas_->setPixmap(QPixmap::fromImage(image));
    canvas_->resize(image.size());
}

void ReportViewer::updateControls() {
    const int n = pageCount();
    pageLabel_->setText(n ? tr("Page %1 of %2").arg(currentPage()).arg(n) : QString());
    first_->setEnabled(n && page_ > 0);
    previous_->setEnabled(n && page_ > 0);
    next_->setEnabled(n && page_ < n - 1);
    last_->setEnabled(n && page_ < n - 1);
    print_->setEnabled(n > 0);
}

void ReportViewer::onPrint() {
    bool useDefault = true;
    emit printButtonClicked(&useDefault);
    if (!useDefault || report_.isNull()) return;
    try {
        report_.printWithDialog();
    } catch (const ReportError& e) {
        ui::msg(e.message(), ui::MessageIcon::Critical);
    }
}

void ReportViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier || qobject_cast<QDialog*>(window())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Inside the main window's workspace the frame closes, never the main window.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(p)) {
            frame->close();
            return;
        }
    }
    window()->close();
}

void ReportViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const QWidget* focus = window()->focusWidget();
    if (!focus || !focus->isVisible()) area_->setFocus();
}

ReportPreview::ReportPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    viewer_ = new ReportViewer(this);
    viewer_->setObjectName(QStringLiteral("viewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer_);
    resize(900, 1000);
}

ReportPreview* preview(const Report& report, const PreviewOptions& options) {
    ui::BusyCursor busy;
    auto* window = new ReportPreview;
    window->setWindowTitle(options.title);
    window->viewer()->setPrintButtonVisible(options.printButton);
    try {
        window->viewer()->setReport(report);
    } catch (...) {
        delete window;
        throw;
    }
    if (options.maximized) window->setWindowState(Qt::WindowMaximized);
    busy.release();
    if (options.modal) {
        ui::ModalRunner::exec(window);
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    ui::WindowRegistry::keepAboveMainWindow(window);
    window->show();
    return window;
}

bool previewForPrinting(const Report& report, int copies, bool collate, const QString& title, PrintOptions* printedWith) {
    ReportPreview window;
    window.setWindowTitle(!title.isEmpty() ? title
                                           : QStringLiteral("Print Preview - no printer is set for %1 on this workstation")
                                                 .arg(report.title().isEmpty() ? report.name() : report.title()));
    window.viewer()->setReport(report);
    bool printed = false;
    QObject::connect(window.viewer(), &ReportViewer::printButtonClicked, &window, [&](bool* useDefault) {
        *useDefault = false;
        PrintOptions options;
        options.copies = copies;
        options.collate = collate;
        try {
            printed = report.printWithDialog(options, printedWith);
        } catch (const ReportError& e) {
            ui::msg(e.message(), ui::MessageIcon::Critical);
        }
        if (printed) window.accept();
    });
    ui::NormalCursor normal;
    ui::ModalRunner::exec(&window);
    return printed;
}

bool printOrPreview(const Report& report, const InstalledPrinter& printer, int copies, bool collate, const QString& previewTitle) {
    if (printer.isNull()) return previewForPrinting(report, copies, collate, previewTitle);
    PrintSpooler::instance().print(report, printer, copies, collate);
    return true;
}

}  // namespace report
