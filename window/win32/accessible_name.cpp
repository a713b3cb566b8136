#include "window/win32/accessible_name.h"

#include "window/win32/win32_handles.h"

#include <commctrl.h>
#include <initguid.h>  // defines the property and class ids of oleacc.h here
#include <oleacc.h>

#include <atomic>
#include <new>
#include <utility>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kAccessibleNameSubclassId = 2;

// The system's accessible object for a control, with another name: every
// other property and method is the standard object's. A COM object: it ends
// in its own Release, never by a delete through an interface.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): see above
class NamedAccessible final : public IAccessible, public IOleWindow {
public:
    NamedAccessible(ComPointer<IAccessible> standard, std::wstring name)
        : m_standard(std::move(standard)), m_name(std::move(name))
    {
    }
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == IID_IOleWindow) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            // What else the standard object offers (its children's enumerator,
            // say) is its own.
            return m_standard->QueryInterface(iid, object);
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_standard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        return m_standard->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible: the name is ours; the rest is the standard object's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return m_standard->get_accName(child, name);
        if (name == nullptr)
            return E_POINTER;
        *name = SysAllocString(m_name.c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return m_standard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return m_standard->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return m_standard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return m_standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return m_standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return m_standard->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return m_standard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return m_standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return m_standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_standard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_standard->put_accValue(child, value);
    }

    // IOleWindow: the control itself, as the standard object tells it.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        ComPointer<IOleWindow> standardWindow;
        if (HRESULT result = StandardWindow(standardWindow); FAILED(result))
            return result;
        return standardWindow->GetWindow(window);
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override
    {
        ComPointer<IOleWindow> standardWindow;
        if (HRESULT result = StandardWindow(standardWindow); FAILED(result))
            return result;
        return standardWindow->ContextSensitiveHelp(enter);
    }

private:
    ~NamedAccessible() = default;

    HRESULT StandardWindow(ComPointer<IOleWindow>& window) const
    {
        void* found = nullptr;
        const HRESULT result = m_standard->QueryInterface(IID_IOleWindow, &found);
        window.reset(static_cast<IOleWindow*>(found));
        return result;
    }

    std::atomic<ULONG> m_references{1};
    ComPointer<IAccessible> m_standard;
    std::wstring m_name;
};

// Answers WM_GETOBJECT for the control's client object with the named one;
// 0, which leaves the answer to the system, where memory runs out.
[[nodiscard]] LRESULT NamedClientObject(HWND control, WPARAM flags, const std::wstring& name) noexcept
{
    void* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible, &standard)))
        return 0;
    NamedAccessible* named = nullptr;
    try {
        named = new NamedAccessible(ComPointer<IAccessible>(static_cast<IAccessible*>(standard)), name);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const LRESULT result = LresultFromObject(IID_IAccessible, flags, static_cast<IAccessible*>(named));
    named->Release();
    return result;
}

// The system's annotation service, or nothing where COM cannot give it.
[[nodiscard]] ComPointer<IAccPropServices> AnnotationService()
{
    void* service = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &service)))
        return nullptr;
    return ComPointer<IAccPropServices>(static_cast<IAccPropServices*>(service));
}

// What a control is called, and whether the system's annotation service
// took the name.
struct ControlName {
    std::wstring name;
    bool annotated = false;
};

LRESULT CALLBACK AccessibleNameProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    const auto* name = reinterpret_cast<const ControlName*>(data);
    switch (message) {
    case WM_GETOBJECT:
        if (!name->annotated && static_cast<LONG>(lParam) == OBJID_CLIENT) {
            if (const LRESULT object = NamedClientObject(control, wParam, name->name))
                return object;
        }
        break;
    case WM_NCDESTROY:
        // An annotation outlives its window unless it is taken back.
        if (const ComPointer<IAccPropServices> service = name->annotated ? AnnotationService() : nullptr) {
            MSAAPROPID property = PROPID_ACC_NAME;
            service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
        }
        RemoveWindowSubclass(control, AccessibleNameProc, kAccessibleNameSubclassId);
        delete name;
        break;
    default:
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void GiveAccessibleName(HWND control, std::wstring name)
{
    auto* kept = new (std::nothrow) ControlName{std::move(name)};
    if (kept == nullptr)
        return;
    if (const ComPointer<IAccPropServices> service = AnnotationService()) {
        kept->annotated = SUCCEEDED(service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                            PROPID_ACC_NAME, kept->name.c_str()));
    }
    if (!SetWindowSubclass(control, AccessibleNameProc, kAccessibleNameSubclassId, reinterpret_cast<DWORD_PTR>(kept)))
        delete kept;
}

}  // namespace zentavo::win32
