; The Windows installer: the program folder in <install folder>\bin, the default template list in
; <install folder>\share\tabulor (the program counts itself installed by that folder, and then
; keeps its backups and template list in %LOCALAPPDATA%\Tabulor), a Start menu shortcut, "Open
; with" for database files, and an uninstaller in the installed-apps list. For this user alone
; by default; for every user of the machine when run as administrator.
; Options: /S (silent), /CURRENTUSER (for this user even when elevated), /D=<install folder>.
; makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DPROGRAM=<folder> -DICON=<.ico> -DOUTFILE=<.exe>
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tabulor"
!define PROGID "Tabulor.Database"
!define APPLICATION_KEY "Software\Classes\Applications\tabulor.exe"

Name "Tabulor"
OutFile "${OUTFILE}"
; Browsing appends "Tabulor" to the folder chosen.
InstallDir "$LOCALAPPDATA\Programs\Tabulor"
BrandingText "Tabulor ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "此程序将引导你完成 Tabulor ${VERSION} 的安装。$\r$\n$\r$\n\
  以普通用户身份运行时，Tabulor 只为你安装，装在你自己的程序文件夹中，无需管理员权限；\
  以管理员身份运行时，为这台计算机的所有用户安装。$\r$\n$\r$\n\
  数据库备份和 SQL 模板保存在 %LOCALAPPDATA%\Tabulor 中，卸载时保留。$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Tabulor"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "Tabulor"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Tabulor"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Tabulor 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

; The database files' extensions that offer "Open with Tabulor".
!macro ForEachExtension MACRO
  !insertmacro ${MACRO} ".db"
  !insertmacro ${MACRO} ".sqlite"
  !insertmacro ${MACRO} ".sqlite3"
  !insertmacro ${MACRO} ".db3"
!macroend

!macro OfferOpenWith EXTENSION
  WriteRegStr SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" "${EXTENSION}" ""
!macroend

!macro WithdrawOpenWith EXTENSION
  DeleteRegValue SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}"
!macroend

; Elevated, the installer is the machine's (Program Files, HKLM, every user's Start menu);
; otherwise, or given /CURRENTUSER, the user's own (the user's programs folder, HKCU, the user's
; Start menu).
Function .onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CURRENTUSER" $2
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Tabulor"
      StrCpy $INSTDIR "$PROGRAMFILES64\Tabulor"
    ${EndIf}
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR\bin"
  File /r /x "SQL模板.txt" /x "sample.db" "${PROGRAM}\*.*"
  SetOutPath "$INSTDIR\share\tabulor"
  File "${PROGRAM}\SQL模板.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Tabulor.lnk" "$INSTDIR\bin\tabulor.exe"

  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "SQLite 数据库"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\bin\tabulor.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\bin\tabulor.exe" "%1"'
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "Tabulor"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\bin\tabulor.exe" "%1"'
  !insertmacro ForEachExtension OfferOpenWith

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tabulor"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Tabulor"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\tabulor.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer shows the new "Open with" entries at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The uninstaller undoes the installation it belongs to: the machine's when the machine's
; entry names its folder.
Function un.onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      MessageBox MB_ICONSTOP "Tabulor 是为所有用户安装的，请以管理员身份运行卸载程序。"
      Abort
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; The user's backups and template list, in %LOCALAPPDATA%\Tabulor, stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\Tabulor.lnk"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share\tabulor"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  !insertmacro ForEachExtension WithdrawOpenWith
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
