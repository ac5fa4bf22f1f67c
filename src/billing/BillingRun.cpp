#include "billing/BillingRun.h"

#include "common/dialogs/Progress.h"
#include "platform/controls/FieldText.h"
#include "platform/settings/IniFile.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <array>
#include <cmath>

namespace billing {

BillingRunState& billingRun() {
    static BillingRunState state;
    return state;
}

ShipPeriod ShipPeriod::ofDays(const QDate& first, const QDate& last) { return {QDateTime(first, QTime(0, 0)), types::endOfDay(last)}; }

qint64 wholeNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().rounded(0).raw() / Money::kScale;
    // The default rounding mode sends a half to the even neighbour.
    const double d = std::nearbyint(value.toDouble());
    if (controls::wholeNumberRangeRefusal(d, data::ColType::Int64))
        throw ConversionError(QStringLiteral("The stored number %1 is too large to be read as a whole number.").arg(value.toString()));
    return qint64(d);
}

QVariant dateTimeValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QVariant(QMetaType::fromType<QDateTime>());
    if (value.typeId() == QMetaType::QDateTime) return value;
    if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    // Lines of a period repeat their dates, and a line reads several (order date, ship
    // date): the last few texts read are kept with their values, the latest replacing the
    // oldest.
    struct Parsed {
        QString text;
        QVariant value;
    };
    static std::array<Parsed, 8> recent;
    static size_t oldest = 0;
    const QString text = value.toString();
    for (const Parsed& p : recent)
        if (p.value.isValid() && p.text == text) return p.value;
    const auto dt = types::parseDateTime(text);
    if (!dt) throw ConversionError(QStringLiteral("\"%1\" is not a date").arg(text));
    Parsed& slot = recent[oldest];
    oldest = (oldest + 1) % recent.size();
    slot.text = text;
    slot.value = *dt;
    return slot.value;
}

QString trimmedText(const QVariant& value) { return value.isNull() ? QString() : trimBlanks(value.toString()); }

QString exportStamp(const QDateTime& at) { return at.toString(QStringLiteral("MMddyyyyHHmmss")); }

QString exportPath(const QString& folder, const QString& name, const QDateTime& at) {
    return folder + QLatin1Char('/') + name + exportStamp(at) + QStringLiteral(".xlsx");
}

// MAXCYCLES as the settings file stands when the run starts.
RunProgress::RunProgress() : cycles_(settings::maxCycles()) {}

RunProgress::~RunProgress() {
    if (window_) window_->unload();
}

void RunProgress::stage(const QString& text, int total) {
    text_ = text;
    total_ = total;
    if (window_) {
        window_->setStage(text_);
        window_->setProgress(0, total_);
    }
}

void RunProgress::step(int i) {
    if (i % cycles_ != 0) return;
    constexpr qint64 kProgressRedrawMs = 50;
    if (!window_) {
        window_ = std::make_unique<Progress>();
        window_->setStage(text_);
        window_->show();
    }
    if (!shown_.isValid() || shown_.elapsed() >= kProgressRedrawMs || i >= total_) {
        window_->setProgress(i, total_);
        shown_.start();
    }
    Progress::yield();
}

}  // namespace billing
