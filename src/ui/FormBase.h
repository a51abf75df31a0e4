#pragma once

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

#include <type_traits>

namespace FormBaseDetail {
// The form that was active last, so switching back from another program does
// not count as activating a form again.
inline QPointer<QWidget> lastActiveForm;
} // namespace FormBaseDetail

// The life of a window in the program's terms, on top of QWidget or QDialog:
// Form_Load runs once before the window is first shown (or when an opener calls
// Load() to set controls first), Form_Activate when it becomes the active form,
// and closing it runs Form_QueryUnload and Form_Unload, either of which can
// cancel the close. After a close the window counts as unloaded and loads
// again when shown again. Close a form with close(); in a dialog Esc does too.
template <typename Window> class FormBase : public Window
{
  public:
    using Window::Window;

    void Load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        Form_Load();
    }
    bool isLoaded() const { return m_loaded; }

  protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(bool &cancel) { Q_UNUSED(cancel); }
    virtual void Form_Unload(bool &cancel) { Q_UNUSED(cancel); }

    void showEvent(QShowEvent *event) override
    {
        Load();
        Window::showEvent(event);
    }

    void hideEvent(QHideEvent *event) override
    {
        // Shown again later, the form is activated anew.
        if (!event->spontaneous() && FormBaseDetail::lastActiveForm == this)
            FormBaseDetail::lastActiveForm = nullptr;
        Window::hideEvent(event);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && FormBaseDetail::lastActiveForm != this) {
            FormBaseDetail::lastActiveForm = this;
            Form_Activate();
        }
        return Window::event(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        bool cancel = false;
        Form_QueryUnload(cancel);
        if (!cancel)
            Form_Unload(cancel);
        if (cancel) {
            event->ignore();
            return;
        }
        m_loaded = false;
        Window::closeEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // QDialog's Esc would only hide the dialog; unload it properly instead.
        if constexpr (std::is_base_of_v<QDialog, Window>) {
            if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
                this->close();
                return;
            }
        }
        Window::keyPressEvent(event);
    }

  private:
    bool m_loaded = false;
};
