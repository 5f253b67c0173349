// The fixed places the daemon meets its peers: the two sockets in /var/tmp and the
// adapter's command tool.
#pragma once

constexpr const char* CONTROL_SOCKET_PATH = "/var/tmp/mox4g_ctl_skt";
constexpr const char* WORKER_SOCKET_PATH = "/var/tmp/mox4g_act_skt";
constexpr const char* HEADSET_PLUG_COMMAND = "/ulo/ulocmd headset plug";
