// Record hand-over between a list's data control and an editor's working copy.

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "support/ScriptedPrompter.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace controls;
using data::ColType;

namespace {

struct Conversion {
    const char* name;
    ColType listType;
    QVariant typed;     // the editor field's value (a text field of width 10)
    QVariant expected;  // what the list field holds afterwards
};

data::FieldInfo listField(ColType type, bool nullable = true) {
    data::FieldInfo f = workField(QStringLiteral("F"), type, type == ColType::Text ? 30 : 0);
    f.nullable = nullable;
    return f;
}

}  // namespace

TEST(SaveEditRecord, ConvertsEachValueToTheKindOfTheListField) {
    const QList<Conversion> cases = {
        {"16-bit reads thousands separators", ColType::Int16, QStringLiteral("1,250"), 1250},
        {"16-bit blank is 0", ColType::Int16, QString(), 0},
        {"32-bit from text", ColType::Int32, QStringLiteral("42"), 42},
        {"double blank is 0", ColType::Double, QStringLiteral("   "), 0.0},
        {"double from text", ColType::Double, QStringLiteral("3.25"), 3.25},
        {"currency keeps decimals", ColType::Money, QStringLiteral("12.7"), QVariant::fromValue(Money::fromRaw(127000))},
        {"date month first", ColType::Date, QStringLiteral("1/5/2004"), QDate(2004, 1, 5)},
        {"blank date is Null", ColType::Date, QString(), NullValue()},
        {"text padded to the editor width", ColType::Text, QStringLiteral("ABC"), QStringLiteral("ABC       ")},
        {"blank text is blanks", ColType::Text, QString(), QStringLiteral("          ")},
        {"long text cut to the width", ColType::Text, QStringLiteral("ABCDEFGHIJKLMN"), QStringLiteral("ABCDEFGHIJ")},
        {"blank long text is Null", ColType::LongText, QString(), NullValue()},
        {"long text unchanged", ColType::LongText, QStringLiteral(" x "), QStringLiteral(" x ")},
        {"blank yes/no is Null", ColType::Bool, QString(), NullValue()},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        DataControl list, editor;
        list.setWorkingLayout({listField(c.listType)}, 1);
        editor.setWorkingLayout({workField(QStringLiteral("F"), ColType::Text, 10)}, 1);
        editor.setValue(QStringLiteral("F"), c.typed);
        SaveEditRecord(&editor, &list);
        const QVariant got = list.value(QStringLiteral("F"));
        if (IsNullValue(c.expected)) {
            EXPECT_TRUE(got.isNull()) << valueText(got).toStdString();
        } else {
            EXPECT_FALSE(got.isNull());
            EXPECT_EQ(valueText(got), valueText(c.expected));
            if (c.expected.typeId() == QMetaType::QDate) {
                EXPECT_EQ(got.toDate(), c.expected.toDate());
            }
        }
    }
}

// A text that is no number of the list field's kind is a type mismatch: never the number
// it starts with, never 0, never rounded.
TEST(SaveEditRecord, ATextThatIsNoNumberOfTheListFieldIsRefused) {
    const struct {
        ColType type;
        const char* typed;
    } cases[] = {{ColType::Int16, "12.7"},     {ColType::Int16, "12,50"}, {ColType::Int32, "abc"},  {ColType::Int16, "40000"},
                 {ColType::Double, "3.25 kg"}, {ColType::Money, "$5"},    {ColType::Money, "12,50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DataControl list, editor;
        list.setWorkingLayout({listField(c.type)}, 1);
        const QString before = valueText(list.value(QStringLiteral("F")));
        editor.setWorkingLayout({workField(QStringLiteral("F"), ColType::Text, 10)}, 1);
        editor.setValue(QStringLiteral("F"), QString::fromLatin1(c.typed));
        EXPECT_THROW(SaveEditRecord(&editor, &list), ConversionError);
        EXPECT_EQ(valueText(list.value(QStringLiteral("F"))), before);
    }
}

TEST(SaveEditRecord, SkipsReadOnlyFieldsAndWritesABlankYesNoAsFalseWhereNullIsRefused) {
    data::FieldInfo version = workField(QStringLiteral("LastTimestamp"), ColType::RowVersion);
    data::FieldInfo computed = workField(QStringLiteral("Total"), ColType::Double);
    computed.readOnly = true;
    DataControl list, editor;
    list.setWorkingLayout({version, computed, listField(ColType::Bool, false)}, 1);
    list.recordset().setValue(0, 7);
    list.recordset().update();
    editor.setWorkingLayout({workField(QStringLiteral("LastTimestamp"), ColType::Int32), workField(QStringLiteral("Total"), ColType::Double),
                             workField(QStringLiteral("F"), ColType::Bool)},
                            1);
    editor.setValue(QStringLiteral("LastTimestamp"), 99);
    editor.setValue(QStringLiteral("Total"), 5.0);
    SaveEditRecord(&editor, &list);
    EXPECT_EQ(list.value(QStringLiteral("LastTimestamp")).toInt(), 7);
    EXPECT_TRUE(list.value(QStringLiteral("Total")).isNull());
    EXPECT_EQ(list.value(QStringLiteral("F")), QVariant(false));
}

TEST(SaveEditRecord, TakesWhatWasTypedIntoTheBoundInputsAndFailsOnAFieldTheListLacks) {
    DataControl list, editor;
    list.setWorkingLayout({workField(QStringLiteral("Code"), ColType::Text, 10)}, 1);
    editor.setWorkingLayout({workField(QStringLiteral("Code"), ColType::Text, 4), workField(QStringLiteral("Extra"))}, 1);
    TextInput code;
    code.bind(&editor, QStringLiteral("Code"));
    EXPECT_EQ(code.maxLength(), 4);
    code.setText(QStringLiteral("AB"));  // typed, not yet left
    EXPECT_THROW(SaveEditRecord(&editor, &list), std::exception);
    EXPECT_EQ(list.value(QStringLiteral("Code")).toString(), QStringLiteral("AB  "));
}

TEST(LoadEditRecord, CopiesByNameTrimmingTextAndNamesAFieldTheListLacks) {
    DataControl list, editor;
    list.setObjectName(QStringLiteral("TDataList"));
    list.setWorkingLayout({workField(QStringLiteral("Code"), ColType::Text, 10), workField(QStringLiteral("Qty"), ColType::Int32),
                           workField(QStringLiteral("Added"), ColType::Date)},
                          1);
    list.setValue(QStringLiteral("Code"), QStringLiteral("  AB   "));
    list.setValue(QStringLiteral("Qty"), 3);
    editor.setWorkingLayout({workField(QStringLiteral("code"), ColType::Text, 10), workField(QStringLiteral("Qty"), ColType::Int32),
                             workField(QStringLiteral("Added"), ColType::Date)},
                            1);
    TextInput shown;
    shown.bind(&editor, QStringLiteral("code"));
    LoadEditRecord(&list, &editor);
    EXPECT_EQ(editor.value(QStringLiteral("code")).toString(), QStringLiteral("AB"));
    EXPECT_EQ(shown.text(), QStringLiteral("AB"));
    EXPECT_EQ(editor.value(QStringLiteral("Qty")).toInt(), 3);
    EXPECT_TRUE(editor.value(QStringLiteral("Added")).isNull());

    // A working field that the list's rows lack is named, never left silently empty.
    DataControl wider;
    wider.setWorkingLayout({workField(QStringLiteral("Code"), ColType::Text, 10), workField(QStringLiteral("Other"))}, 1);
    try {
        LoadEditRecord(&list, &wider);
        ADD_FAILURE() << "a field the list lacks was accepted";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.kind(), data::ErrorKind::UnknownName);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Other")) && e.description().contains(QStringLiteral("TDataList")));
    }
}

TEST(FillGridArray, CopiesEveryRowIntoTheWorkingLayoutAndReportsAMissingField) {
    DataControl source, working;
    source.setRowArray({workField(QStringLiteral("Code"), ColType::Text, 10), workField(QStringLiteral("Qty"), ColType::Int32)},
                       {{QStringLiteral("A  "), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}});
    working.setWorkingLayout({workField(QStringLiteral("Qty"), ColType::Int32), workField(QStringLiteral("Code"), ColType::Text, 10)});
    source.moveFirst();
    FillGridArray(&source, &working);
    ASSERT_EQ(working.rowCount(), 3);
    EXPECT_TRUE(source.recordset().eof());
    EXPECT_EQ(working.recordset().valueAt(0, 1).toString(), QStringLiteral("A"));
    EXPECT_EQ(working.recordset().valueAt(2, 0).toInt(), 3);

    DataControl empty;
    empty.setRowArray({workField(QStringLiteral("Code"))}, {});
    DataControl fresh;
    FillGridArray(&empty, &fresh);
    EXPECT_EQ(fresh.rowCount(), 0);
    EXPECT_TRUE(testsupport::prompter().messages().isEmpty());

    DataControl wrong;
    wrong.setWorkingLayout({workField(QStringLiteral("Missing"))});
    source.moveFirst();
    FillGridArray(&source, &wrong);
    EXPECT_EQ(wrong.rowCount(), 0);
    ASSERT_EQ(testsupport::prompter().messages().size(), 1);
    EXPECT_TRUE(testsupport::prompter().lastMessage().startsWith(
        QStringLiteral("An error occured while creating a working copy of the data. Please close the form and try again. Error ")));
}

TEST(IsGridArrayEmpty, LooksAtTheFirstRowOnly) {
    DataControl dc;
    dc.setRowArray({workField(QStringLiteral("A")), workField(QStringLiteral("B"))}, {{QString(), QStringLiteral("  ")}, {QStringLiteral("x"), 1}});
    EXPECT_TRUE(IsGridArrayEmpty(&dc));
    dc.setRowArray({workField(QStringLiteral("A")), workField(QStringLiteral("B"))}, {{QString(), QStringLiteral("y")}});
    EXPECT_FALSE(IsGridArrayEmpty(&dc));
    dc.setRowArray({workField(QStringLiteral("A"))}, {});
    EXPECT_TRUE(IsGridArrayEmpty(&dc));
}
