# SPDX-License-Identifier: MIT
# Sourced after scripts/wine-env.sh by the Windows stage: a virtual X display (Xvfb) for the
# window tests, Wine's virtual desktop on it (no window manager needed, closes are quick), and the
# font keys that make Chinese render. After sourcing: XQ520_WINE_DISPLAY (":N") exported; the
# tests that show windows set DISPLAY to it themselves (tests/windows/wine-test.sh --display).
command -v Xvfb >/dev/null || { echo "wine-display: Xvfb missing (scripts/deps.sh)" >&2; exit 1; }

exec {xq520_display_fd}<> <(:)
Xvfb -displayfd "$xq520_display_fd" -screen 0 1280x1024x24 -nolisten tcp \
    >"$work/xvfb.log" 2>&1 &
xq520_xvfb_pid=$!
read -r -t 20 xq520_display_number <&"$xq520_display_fd" || {
    cat "$work/xvfb.log" >&2
    echo "wine-display: Xvfb did not start" >&2
    exit 1
}
export XQ520_WINE_DISPLAY=":$xq520_display_number"

# Runs before the wineserver stops (wine-env.sh's exit trap).
wine_env_cleanup() {
    kill "$xq520_xvfb_pid" 2>/dev/null
}

# The whole window fits: the dialog is taller than 768 pixels.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null
# The dialog's face and the system's both reach a CJK face.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null
for face in 宋体 SimSun; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' \
        /f >/dev/null
done
