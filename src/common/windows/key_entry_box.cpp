/*
 * KeyEntry sits on one line edit as its child and event filter, and decides key by key what the
 * box takes. Single typed characters go through admitChar, and text arriving by paste keys, the
 * context menu, the middle button, a drop or an input method goes through filterText. Anything
 * refused beeps through ui() and never reaches the box. install keeps at most one KeyEntry per
 * box, found again by its object name. While setEnabled(false) is in force, every event passes
 * untouched.
 */
#include "common/windows/key_entry_box.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "common/ui/ui.h"
#include "common/windows/box_rules.h"

namespace duvo::ui {

namespace {

using Combinations = KeyEntryOptions::Combinations;

// A lone Shift, Ctrl or AltGr press types nothing, so it goes to the box unjudged instead of being
// beeped at below.
bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

void beep() {
    ui().beep();
}

}  // namespace

QColor KeyEntry::focusColour() {
    return QColor(128, 255, 128);
}

// normal_ is the palette taken here; highlight(false) puts it back, so palette changes made to the
// box later are overwritten on the next focus out.
KeyEntry::KeyEntry(QLineEdit *box, KeyEntryOptions options)
    : QObject(box), box_(box), options_(std::move(options)), normal_(box->palette()) {
    setObjectName(QStringLiteral("KeyEntry"));
    box_->installEventFilter(this);
    connect(box_, &QLineEdit::textEdited, this, &KeyEntry::edited);
}

// The old filter is deleted first, or both would judge every key and a refused one would beep
// twice; of finds it only by the object name set in the constructor.
KeyEntry *KeyEntry::install(QLineEdit *box, KeyEntryOptions options) {
    delete of(box);
    return new KeyEntry(box, std::move(options));
}

KeyEntry *KeyEntry::of(const QLineEdit *box) {
    return box ? box->findChild<KeyEntry *>(QStringLiteral("KeyEntry"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void KeyEntry::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!on && options_.highlightFocus) highlight(false);
}

// One beep covers the whole text, however many characters were refused. When every character is
// refused but text is selected, insert("") still removes the selection, as a paste would.
void KeyEntry::insertFiltered(const QString &text) {
    if (box_->isReadOnly()) return;
    int refused = 0;
    const QString kept = filterText(options_.chars, text, &refused);
    if (refused > 0) beep();
    // As a paste: what is kept replaces the selection.
    if (!kept.isEmpty() || box_->hasSelectedText()) box_->insert(kept);
}

void KeyEntry::highlight(bool on) {
    if (!on) {
        box_->setPalette(normal_);
        return;
    }
    QPalette p = normal_;
    p.setColor(QPalette::Base, focusColour());
    box_->setPalette(p);
}

// textEdited fires only for the operator's edits, never for setText, so a program-written code
// does not move the focus on. sendEvent passes through the application's notify, where the leave
// guard judges this Tab like a real one.
void KeyEntry::edited() {
    if (!enabled_ || !options_.autoAdvance || !box_->hasFocus()) return;
    if (!fillsBox(box_->text(), box_->maxLength())) return;
    // As if the operator had pressed Tab: the box's leave rule runs first.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(box_, &tab);
}

// True means the key is used up here; false lets the box handle it as usual.
bool KeyEntry::keyPress(QKeyEvent *e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (isModifierKey(key)) return false;

    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (options_.onEnter) {
            options_.onEnter();
            return true;
        }
        // Without onEnter, a box with unrestricted characters lets Enter through, while a
        // restricted one beeps and swallows it.
        if (!options_.chars.restricted()) return false;
        beep();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (!options_.onEscape) return false;
        options_.onEscape();
        return true;
    }

    const bool ctrlOrMeta = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const bool combination = ctrlOrMeta || (mods & Qt::AltModifier);
    // Paste is checked before the combination rules, so Ctrl+V under BoxShortcuts or RefuseLetters
    // is filtered rather than passed or refused. Shift+Insert, which carries no Ctrl or Alt, is
    // filtered even under RefuseAll.
    if (e->matches(QKeySequence::Paste)) {
        if (options_.combinations == Combinations::RefuseAll && combination) {
            beep();
            return true;
        }
        if (!options_.filterPaste) return false;
        insertFiltered(QGuiApplication::clipboard()->text());
        return true;
    }
    switch (options_.combinations) {
    case Combinations::BoxShortcuts:
        if (ctrlOrMeta) return false;
        break;
    case Combinations::RefuseLetters:
        // Ctrl+A selects the whole text, as in every other box.
        if (e->matches(QKeySequence::SelectAll)) return false;
        if (ctrlOrMeta && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
            beep();
            return true;
        }
        break;
    case Combinations::RefuseAll:
        if (combination) {
            beep();
            return true;
        }
        break;
    }

    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Backspace ||
        key == Qt::Key_Delete)
        return false;
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // arrows, Home, F-keys...
    if (text.size() > 1) {  // several characters at once (an input method)
        insertFiltered(text);
        return true;
    }
    // admitChar may give back a different character than the one typed; only then is it inserted
    // here, otherwise the box types the original itself.
    const std::optional<QChar> c = admitChar(options_.chars, text.at(0));
    if (!c) {
        beep();
        return true;
    }
    if (*c == text.at(0)) return false;
    box_->insert(QString(*c));
    return true;
}

bool KeyEntry::contextMenu(QEvent *event) {
    auto *e = static_cast<QContextMenuEvent *>(event);
    QMenu *menu = box_->createStandardContextMenu();
    if (!menu) return false;
    // The menu's Paste goes through the class like the paste keys.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions()) {
        if (!a->text().startsWith(paste)) continue;
        // Without this disconnect the box's own unfiltered paste would run as well.
        disconnect(a, &QAction::triggered, box_, nullptr);
        connect(a, &QAction::triggered, this,
                [this] { insertFiltered(QGuiApplication::clipboard()->text()); });
    }
    // popup does not block, so the menu must free itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    return true;
}

bool KeyEntry::eventFilter(QObject *watched, QEvent *event) {
    if (watched != box_ || !enabled_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (keyPress(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (options_.highlightFocus) highlight(true);
        if (options_.selectAllOnFocus &&
            !returnsToWrittenText(box_, static_cast<QFocusEvent *>(event)))
            box_->selectAll();
        break;
    case QEvent::FocusOut:
        if (options_.highlightFocus) highlight(false);
        break;
    case QEvent::ContextMenu:
        if (options_.filterPaste && !box_->isReadOnly()) return contextMenu(event);
        break;
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection (X11).
        auto *m = static_cast<QMouseEvent *>(event);
        QClipboard *clip = QGuiApplication::clipboard();
        if (options_.filterPaste && m->button() == Qt::MiddleButton && clip->supportsSelection() &&
            !box_->isReadOnly() && box_->rect().contains(m->position().toPoint())) {
            insertFiltered(clip->text(QClipboard::Selection));
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(event);
        if (!options_.filterPaste || !d->mimeData()->hasText()) break;
        const QString text = d->mimeData()->text();
        int refused = 0;
        const QString kept = filterText(options_.chars, text, &refused);
        // A drop that loses nothing is left to the box's own handling.
        if (refused == 0 && kept == text) break;
        if (refused > 0) beep();
        // The box drops the filtered text as a copy (the source keeps its text).
        QMimeData data;
        data.setText(kept);
        QDropEvent clean(d->position(), Qt::CopyAction, &data, d->buttons(), d->modifiers());
        QCoreApplication::sendEvent(box_, &clean);
        d->setDropAction(Qt::CopyAction);
        d->setAccepted(clean.isAccepted());
        return true;
    }
    case QEvent::InputMethod: {
        auto *im = static_cast<QInputMethodEvent *>(event);
        if (!options_.filterPaste || im->commitString().isEmpty()) break;
        int refused = 0;
        const QString kept = filterText(options_.chars, im->commitString(), &refused);
        if (kept == im->commitString()) break;
        if (refused > 0) beep();
        // The commit string is trimmed in place and the event then goes on to the box.
        im->setCommitString(kept, im->replacementStart(), im->replacementLength());
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace duvo::ui
