// The process's umockdev testbed. Made by a static initialiser so that it exists
// before main and before any library thread: umockdev_testbed_new sets UMOCKDEV_DIR
// with setenv, which must not race with getenv on other threads.
#include "emu/Testbed.h"

#include <cstdio>
#include <cstdlib>

#include <umockdev.h>

namespace emu {

namespace {
Testbed* g_testbed = nullptr;
}

Testbed::Testbed() : m_testbed(umockdev_testbed_new())
{
    if (!m_testbed) {
        std::fprintf(stderr, "emu: cannot create the umockdev testbed\n");
        std::abort();
    }
}

Testbed::~Testbed()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_kept.clear();   // detaches every node handler before the testbed goes
    }
    g_object_unref(static_cast<UMockdevTestbed*>(m_testbed));
}

Testbed& Testbed::instance()
{
    if (!g_testbed)
        g_testbed = new Testbed();
    return *g_testbed;
}

bool Testbed::preloaded()
{
    return umockdev_in_mock_environment();
}

std::string Testbed::rootDir() const
{
    gchar* root = umockdev_testbed_get_root_dir(static_cast<UMockdevTestbed*>(m_testbed));
    std::string result = root ? root : "";
    g_free(root);
    return result;
}

void Testbed::uevent(const std::string& syspath, const std::string& action)
{
    umockdev_testbed_uevent(static_cast<UMockdevTestbed*>(m_testbed), syspath.c_str(), action.c_str());
}

int Testbed::nextNodeIndex()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nextIndex++;
}

void Testbed::keepUntilExit(std::shared_ptr<void> object)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_kept.push_back(std::move(object));
}

// Makes the testbed before main and removes it (and its temporary directory) at exit.
struct TestbedHolder {
    TestbedHolder() { Testbed::instance(); }
    ~TestbedHolder()
    {
        delete g_testbed;
        g_testbed = nullptr;
    }
};

namespace {
TestbedHolder g_holder;
}

} // namespace emu
