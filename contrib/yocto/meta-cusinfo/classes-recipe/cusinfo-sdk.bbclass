# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# For images whose standard SDK (bitbake <image> -c populate_sdk) goes to
# application developers: IMAGE_CLASSES += "cusinfo-sdk" in local.conf.
# Such an SDK installs the image's packages, and with libcusinfo the product
# library and its key. This class adds libcusinfo-link (the same soname,
# exports and ABI, no product values) to the SDK and puts that library in
# the product library's place in the SDK's target sysroot; it fails the SDK
# when the product library is there and the link library is not.
TOOLCHAIN_TARGET_TASK:append = " libcusinfo-link"
POPULATE_SDK_POST_TARGET_COMMAND:append = " cusinfo_sdk_link_library"

cusinfo_sdk_link_library() {
    sdk_library="${SDK_OUTPUT}${SDKTARGETSYSROOT}${libdir}/libcusinfo.so"
    link_library_dir="${SDK_OUTPUT}${SDKTARGETSYSROOT}${libdir}/cusinfo-link"
    if [ -f "$link_library_dir/libcusinfo.so" ]; then
        mv -f "$link_library_dir/libcusinfo.so" "$sdk_library"
        rmdir "$link_library_dir"
    elif [ -e "$sdk_library" ]; then
        bbfatal "cusinfo-sdk: the SDK holds the product library $sdk_library (with its key) but not the link library $link_library_dir/libcusinfo.so from libcusinfo-link"
    fi
}
