#pragma once
// `frmInfoMsgBox`: a Yes/No question with a pane of further information, read from a text
// file, that the user folds out with Info. The caller sets the shared values, opens the box
// by name (modally) and reads `Reply`. Closing the box with its close box answers No.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The box's values; they live for the whole run and are never cleared by the box.
struct InfoMsgBoxState {
    QString Message;   // the question; line breaks start new lines
    QString Title;     // the caption
    QString InfoPath;  // the text file of the information pane; may name no file
    int Reply = 0;     // 6 Yes, 7 No
};

InfoMsgBoxState& infoMsgBoxState();

// The answers, as a standard message box numbers them.
inline constexpr int kReplyYes = 6;
inline constexpr int kReplyNo = 7;

// The text of the information pane for the lines of a file: one line per line, except that
// no line break is added while nothing but blanks has been gathered.
QString infoPaneText(const QStringList& lines);

class frmInfoMsgBox : public QDialog {
    Q_OBJECT
public:
    // Loads the box from the shared values. A file at `InfoPath` that cannot be read throws
    // std::runtime_error to the code that opens the box.
    explicit frmInfoMsgBox(QWidget* parent = nullptr);

    // The close box answers No.
    void reject() override;

    static constexpr int kFoldedHeight = 155;    // pixels
    static constexpr int kUnfoldedExtra = 118;  // what the pane adds

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void cmdInfo_Click();
    void answer(int reply);

    QLabel* lblMessage_ = nullptr;
    QPushButton* cmdInfo_ = nullptr;
    QPlainTextEdit* txtInfo_ = nullptr;
    int foldedHeight_ = kFoldedHeight;
    bool unfolded_ = false;
};
