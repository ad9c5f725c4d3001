# SPDX-License-Identifier: MIT
# Sourced after scripts/wine-env.sh by the Windows stage: a virtual X display (Xvfb) for the
# window tests, Wine's virtual desktop on it (no window manager needed, closes are quick), and the
# font keys that make Chinese render. The prefix's desktop is started anew on that display, so
# every program of the stage has it; only the window tests show windows (wine-test.sh --display).
# The X screen holds the largest desktop a test asks for; XQ520_WINE_SCREEN (WIDTHxHEIGHT) sets
# the desktop's size, 1280x1024 unless given.
# After sourcing: DISPLAY and XQ520_WINE_DISPLAY (":N") exported.
command -v Xvfb >/dev/null || { echo "wine-display: Xvfb missing (scripts/deps.sh)" >&2; exit 1; }

exec {xq520_display_fd}<> <(:)
Xvfb -displayfd "$xq520_display_fd" -screen 0 1920x1080x24 -nolisten tcp \
    >"$work/xvfb.log" 2>&1 &
xq520_xvfb_pid=$!
disown "$xq520_xvfb_pid" # not one of the jobs that wine-env.sh waits for
read -r -t 20 xq520_display_number <&"$xq520_display_fd" || {
    cat "$work/xvfb.log" >&2
    echo "wine-display: Xvfb did not start" >&2
    kill "$xq520_xvfb_pid" 2>/dev/null
    exit 1
}
exec {xq520_display_fd}>&-
export XQ520_WINE_DISPLAY=":$xq520_display_number" DISPLAY=":$xq520_display_number"

# Runs before the wineserver stops (wine-env.sh's exit trap).
wine_env_cleanup() {
    kill "$xq520_xvfb_pid" 2>/dev/null
}

# The whole window fits: the dialog is taller than 768 pixels.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "${XQ520_WINE_SCREEN:-1280x1024}" /f >/dev/null
# The dialog's face and the system's both reach a CJK face.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null
for face in 宋体 SimSun; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' \
        /f >/dev/null
done
# The log pane's fixed-pitch face.
for face in 新宋体 NSimSun; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
        /d 'WenQuanYi Micro Hei Mono' /f >/dev/null
done
# The desktop that wineboot started without a display goes; the next one is on Xvfb.
wine_server_restart
